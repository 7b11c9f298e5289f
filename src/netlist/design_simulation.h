#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_model.h"
#include "netlist/simulator_run.h"
#include "netlist/spice_netlist.h"

namespace qn {

// What the simulation measured over the settled cycles, as magnitudes.
struct StageMeasurements {
  double input_trough_v = 0;
  double input_peak_v = 0;
  double output_min_v = 0;
  double output_max_v = 0;
  double output_ripple_v = 0;
  double regulator_a = 0;  // mean output current of the regulator
  double regulator_w = 0;  // mean dissipation of the regulator
  std::optional<double> pass_a;  // mean collector current of Q1, when there is one
  std::optional<double> pass_w;
};

struct LevelSimulation {
  MainsLevel level = MainsLevel::nominal;
  StageMeasurements figures;
};

// The stage simulated at low, nominal and high mains, or why it could not be.
struct DesignSimulation {
  std::vector<LevelSimulation> levels;  // all three, in that order, when there is no failure
  std::optional<std::string> failure;   // one line naming the cause

  const StageMeasurements* at(MainsLevel level) const;
};

// The figures a simulator run printed for a netlist of ours; the failure
// names the first one missing and the simulator's complaint.
struct MeasurementReading {
  StageMeasurements figures;
  std::optional<std::string> failure;
};
MeasurementReading read_measurements(std::string_view output, bool boosted);

// Runs the design's netlist at the three mains levels, one after another,
// within one time limit for all three.
DesignSimulation simulate_design(const DesignModel& model, const DesignRecord& record, const Assumptions& assumptions,
                                 const SimulatorSettings& settings);

// The output must stay within this fraction of its set voltage at low mains.
inline constexpr double regulation_fraction = 0.99;

// What the simulation shows that fails the design whatever the hand model
// said: the output dropping out at low mains, or a part carrying more than
// it is rated for at any mains level. One sentence each; empty when none.
std::vector<std::string> simulation_failures(const DesignModel& model, const DesignSimulation& simulation);

}  // namespace qn
