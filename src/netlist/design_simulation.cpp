#include "netlist/design_simulation.h"

#include <charconv>
#include <cstdio>

namespace qn {
namespace {

using Clock = std::chrono::steady_clock;

// A figure printed as "name   =  1.234e+01 at= ...", at the start of a line.
std::optional<double> find_figure(std::string_view output, std::string_view name) {
  std::size_t at = 0;
  while ((at = output.find(name, at)) != std::string_view::npos) {
    const bool line_start = at == 0 || output[at - 1] == '\n';
    std::size_t next = at + name.size();
    at = next;
    if (!line_start) continue;
    while (next < output.size() && (output[next] == ' ' || output[next] == '\t')) ++next;
    if (next >= output.size() || output[next] != '=') continue;
    ++next;
    while (next < output.size() && (output[next] == ' ' || output[next] == '\t')) ++next;
    double value = 0;
    const auto [end, error] = std::from_chars(output.data() + next, output.data() + output.size(), value);
    if (error == std::errc()) return value;
  }
  return std::nullopt;
}

std::string figure(double value, const char* format) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

const StageMeasurements* DesignSimulation::at(MainsLevel level) const {
  for (const LevelSimulation& simulated : levels) {
    if (simulated.level == level) return &simulated.figures;
  }
  return nullptr;
}

MeasurementReading read_measurements(std::string_view output, bool boosted) {
  MeasurementReading reading;
  StageMeasurements& figures = reading.figures;
  struct Wanted {
    std::string_view name;
    double* into;
  };
  std::vector<Wanted> wanted = {
      {input_trough_name, &figures.input_trough_v},   {input_peak_name, &figures.input_peak_v},
      {output_min_name, &figures.output_min_v},       {output_max_name, &figures.output_max_v},
      {output_ripple_name, &figures.output_ripple_v}, {regulator_current_name, &figures.regulator_a},
      {regulator_power_name, &figures.regulator_w},
  };
  double pass_a = 0;
  double pass_w = 0;
  if (boosted) {
    wanted.push_back({pass_current_name, &pass_a});
    wanted.push_back({pass_power_name, &pass_w});
  }
  for (const Wanted& item : wanted) {
    const auto value = find_figure(output, item.name);
    if (!value) {
      reading.failure = "ngspice reported no " + std::string(item.name);
      return reading;
    }
    *item.into = *value;
  }
  if (boosted) {
    figures.pass_a = pass_a;
    figures.pass_w = pass_w;
  }
  return reading;
}

DesignSimulation simulate_design(const DesignModel& model, const DesignRecord& record, const Assumptions& assumptions,
                                 const SimulatorSettings& settings) {
  DesignSimulation simulation;
  const Clock::time_point deadline = Clock::now() + settings.time_limit;
  for (const MainsLevel level : {MainsLevel::low, MainsLevel::nominal, MainsLevel::high}) {
    SimulatorSettings this_run = settings;
    this_run.time_limit = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (this_run.time_limit.count() <= 0) this_run.time_limit = std::chrono::milliseconds(1);
    const SimulatorRun run = run_simulator(spice_netlist(model, record, assumptions, {.level = level}), this_run);
    const std::string at_level =
        run.missing ? std::string() : " (" + std::string(mains_level_name(level)) + " mains)";
    if (run.failure) {
      // The limit is for the three runs together: say so, not the part left for this one.
      if (run.timed_out) {
        simulation.failure = settings.program + " did not finish within " +
                             figure(static_cast<double>(settings.time_limit.count()) / 1000, "%g") +
                             " s and was stopped" + at_level;
      } else {
        simulation.failure = *run.failure + at_level;
      }
      simulation.levels.clear();
      return simulation;
    }
    MeasurementReading reading = read_measurements(run.output, model.boosted);
    if (reading.failure) {
      simulation.failure = *reading.failure + at_level;
      simulation.levels.clear();
      return simulation;
    }
    simulation.levels.push_back({level, reading.figures});
  }
  return simulation;
}

std::vector<std::string> simulation_failures(const DesignModel& model, const DesignSimulation& simulation) {
  std::vector<std::string> failures;
  if (simulation.failure) return failures;
  if (const StageMeasurements* low = simulation.at(MainsLevel::low)) {
    if (low->output_min_v < regulation_fraction * model.vout) {
      failures.push_back("the simulated output falls to " + figure(low->output_min_v, "%.3f") +
                         " V at low mains: the stage drops out");
    }
  }
  double regulator_a = 0;
  double pass_a = 0;
  for (const LevelSimulation& simulated : simulation.levels) {
    regulator_a = std::max(regulator_a, simulated.figures.regulator_a);
    pass_a = std::max(pass_a, simulated.figures.pass_a.value_or(0));
  }
  if (regulator_a > model.regulator->rated_a) {
    failures.push_back("the simulated regulator current " + figure(regulator_a, "%.3g") + " A is above the " +
                       std::string(model.regulator->part) + "'s rating of " +
                       figure(model.regulator->rated_a, "%g") + " A");
  }
  if (model.transistor && pass_a > model.transistor->ic_max_a) {
    failures.push_back("the simulated collector current " + figure(pass_a, "%.3g") + " A is above the " +
                       std::string(model.transistor->part) + "'s rating of " +
                       figure(model.transistor->ic_max_a, "%g") + " A");
  }
  return failures;
}

}  // namespace qn
