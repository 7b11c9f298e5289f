#pragma once
#include "screen/program_end.h"

namespace qn::exit_status {

// The commands' own statuses, beside those of the interactive program.
inline constexpr int checks_failed = 5;     // designed, and at least one check fails
inline constexpr int table_unusable = 6;    // the potentiometer table gives no value or cannot be read
inline constexpr int simulator_failed = 7;  // the simulator could not run; the rest of the output is complete
inline constexpr int output_failed = 8;     // standard output could not be written

}  // namespace qn::exit_status
