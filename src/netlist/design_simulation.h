#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_checks.h"
#include "design/design_model.h"
#include "netlist/simulated_waveform.h"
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
  double first_trough_v = 0;        // the input's trough over the first measured cycle
  double last_trough_v = 0;         // and over the last
  double reservoir_end_v = 0;       // where the run left the reservoir
  double regulator_headroom_v = 0;  // the least input − output across the regulator
  double regulator_a = 0;           // mean output current of the regulator
  double regulator_w = 0;           // mean dissipation of the regulator
  std::optional<double> pass_a;     // mean collector current of Q1, when there is one
  std::optional<double> pass_w;
  std::optional<double> pass_share_a;  // of two in parallel, the mean collector current of the one that carries more
};

struct LevelSimulation {
  MainsLevel level = MainsLevel::nominal;
  StageMeasurements figures;
  int cycles = 0;  // simulated until the reservoir had settled
  int runs = 0;    // simulator runs that took
};

// The stage simulated at low, nominal and high mains, or why it could not be.
struct DesignSimulation {
  std::vector<LevelSimulation> levels;  // all three, in that order, when there is no failure
  std::optional<std::string> failure;   // one line naming the cause
  // When asked for: the low mains level's waveforms over the measured cycles
  // of its last run, from the secondary's rising zero crossing where they
  // begin, or why they could not be read (which fails nothing else).
  std::vector<WaveformSample> low_mains_waveform;
  std::optional<std::string> waveform_failure;

  const StageMeasurements* at(MainsLevel level) const;
};

// The figures a simulator run printed for a netlist of ours; the failure
// names the first one missing, or printed as no finite number ("ngspice
// reported input_trough as nan").
struct MeasurementReading {
  StageMeasurements figures;
  std::optional<std::string> failure;
};
MeasurementReading read_measurements(std::string_view output, bool boosted, bool paired = false);

// Runs the design's netlist at the three mains levels, one after another,
// within one time limit for all three. Each level starts where the solved
// supply settles and runs on, from where it ended, until the troughs of its
// two measured cycles agree within `settled_trough_v`. With
// `low_mains_waveform` the simulator also writes the low level's waveforms.
inline constexpr double settled_trough_v = 0.010;
inline constexpr int most_runs_per_level = 8;
// What a simulation runs each deck with and reads the time from: the simulator
// and the steady clock, unless a test hands in its own.
struct SimulationDriver {
  std::function<SimulatorRun(std::string_view, const SimulatorSettings&, const std::vector<std::string>&)> run =
      run_simulator;
  std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
};
DesignSimulation simulate_design(const DesignModel& model, const DesignRecord& record, const Assumptions& assumptions,
                                 const SimulatorSettings& settings, bool low_mains_waveform = false,
                                 const SimulationDriver& driver = {});

// The output must stay within this fraction of its set voltage at low mains.
inline constexpr double regulation_fraction = 0.99;

// Why the output fell at a level: too little input, or the current limit.
enum class OutputFall { none, dropout, current_limit };
OutputFall output_fall(const DesignModel& model, const StageMeasurements& figures);

// The largest mean currents the simulation measured in the regulator and in
// Q1, or in the one of two in parallel that carries more.
MeasuredCurrents simulated_currents(const DesignSimulation& simulation);

// What the simulation shows that fails the design: the output falling below
// its set voltage at a mains level, because the input dropped out or because
// the regulator current-limits. One sentence each; empty when none. (The
// simulated currents are graded by the checks, by the same rule as the
// model's.)
std::vector<std::string> simulation_failures(const DesignModel& model, const DesignSimulation& simulation);

}  // namespace qn
