#pragma once
#include <string>

#include "base/exit_statuses.h"

namespace qn {

// Thrown to end the run from wherever it stands; main takes the end snapshot,
// restores the host and exits with `status`.
struct ProgramEnd {
  int status = 0;
  // For standard error, written only once the display is put back, so that
  // a terminal's alternate screen does not swallow it.
  std::string message{};
};

}  // namespace qn
