#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace qn {

struct SimulatorSettings {
  std::string program = "ngspice";  // a name is looked up on the PATH
  std::chrono::milliseconds time_limit{10000};
};

// What one run of the simulator left: its output, or why there is none.
struct SimulatorRun {
  std::string output;              // standard output and standard error together
  std::optional<std::string> failure;  // one line, when the run did not complete
  bool timed_out = false;              // stopped at the time limit
  bool missing = false;                // the program is not there to run
};

// Runs `program -b` on the netlist, written to a file in a directory of its
// own that is removed afterwards with everything the simulator left there.
// A run past the time limit is killed. Never throws for a simulator that is
// missing, hangs or fails: that is the failure line.
SimulatorRun run_simulator(std::string_view netlist, const SimulatorSettings& settings);

}  // namespace qn
