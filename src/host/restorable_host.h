#pragma once
#include "screen/host.h"

namespace qn {

// A host that takes over something shared (a terminal, a window on the
// desktop) and must give it back before the program exits, whatever the reason.
class RestorableHost : public Host {
 public:
  // Puts back what the host took over; safe to call twice.
  virtual void restore() = 0;
};

}  // namespace qn
