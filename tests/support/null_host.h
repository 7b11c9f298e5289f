#pragma once
#include "screen/host.h"
#include "screen/program_end.h"

namespace qn::testing {

// A host that shows nothing and has no keys: the Screen's own host in tests
// that hand the screen to the display under test themselves. A read ends the
// run as a script whose keys ran out does, so nothing can wait on it for ever.
struct NullHost : Host {
  void show(const Screen&) override {}
  Key read_key() override { throw ProgramEnd{exit_status::keys_ran_out}; }
  void discard_type_ahead() override {}
  void sound_bell() override {}
  void entry_waiting(const Screen&) override {}
};

}  // namespace qn::testing
