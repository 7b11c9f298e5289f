#pragma once
#include <string>

namespace qn {

// Thrown to end the run from wherever it stands; main takes the end snapshot,
// restores the host and exits with `status`.
struct ProgramEnd {
  int status = 0;
  // For standard error, written only once the display is put back, so that
  // a terminal's alternate screen does not swallow it.
  std::string message{};
};

namespace exit_status {
inline constexpr int ok = 0;
inline constexpr int path_not_found = 1;
inline constexpr int usage = 2;
inline constexpr int keys_ran_out = 3;
// An output file could not be written: a snapshot, the picture, the plot,
// the netlist, the map or the table; the file stays as it was.
inline constexpr int output_not_written = 4;
// Anything else that stopped the run (no memory left, a display that failed).
inline constexpr int internal_failure = 70;
inline constexpr int break_key = 130;
}  // namespace exit_status

}  // namespace qn
