#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qn {

struct SimulatorSettings {
  std::string program = "ngspice";  // a name is looked up on the PATH
  std::chrono::milliseconds time_limit{10000};
};

// A file the simulator wrote in its directory, brought out before the
// directory goes: its bytes, or why there are none.
struct SimulatorFile {
  std::string name;
  std::string content;
  std::optional<std::string> failure;  // one line: missing, not a plain file, too large, unreadable
};
// A file larger than this is not read.
inline constexpr std::size_t simulator_file_limit = std::size_t{4} << 20;

// What one run of the simulator left: its output, or why there is none.
struct SimulatorRun {
  std::string output;                  // standard output and standard error together
  std::optional<std::string> failure;  // one line, when the run did not complete
  bool timed_out = false;              // stopped at the time limit
  bool missing = false;                // the program is not there to run
  std::vector<SimulatorFile> files;    // those asked for, in that order, after a run that completed
};

// Runs `program -b` on the netlist, written to a file in a directory of its
// own that is removed afterwards with everything the simulator left there,
// once the files named in `files_wanted` have been read from it. A run past
// the time limit is killed. Never throws for a simulator that is missing,
// hangs or fails: that is the failure line.
SimulatorRun run_simulator(std::string_view netlist, const SimulatorSettings& settings,
                           const std::vector<std::string>& files_wanted = {});

}  // namespace qn
