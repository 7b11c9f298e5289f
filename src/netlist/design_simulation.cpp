/*
 * Runs a design's netlist through the simulator at three mains levels and turns the printed text
 * into figures and verdicts. Each round puts the levels still unsettled into one deck, cuts the
 * output apart at the level markers and reads the figures of each part by name. Levels whose
 * reservoir still moves carry its end voltage into the next round, and one deadline covers all the
 * rounds. The result holds either a failure or all three levels, never a part of them. The
 * functions after simulate_design only judge a finished result.
 */
#include "netlist/design_simulation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/readable_number.h"

namespace qn {
namespace {

using Clock = std::chrono::steady_clock;

// A figure printed as "name   =  1.234e+01 at= ...", at the start of a line:
// its value, and the number as it was printed.
struct PrintedFigure {
  double value = 0;
  // A view into the simulator's output, so it is valid only as long as that text is.
  std::string_view printed;
  bool finite = true;  // false for nan, inf, or a number beyond a double's range
};

// Returns the first line-leading occurrence of `name` that is followed by an equals sign and
// something readable as a number. Occurrences that fail any of these tests are passed over, so
// nullopt means that no line qualified.
std::optional<PrintedFigure> find_figure(std::string_view output, std::string_view name) {
  std::size_t at = 0;
  while ((at = output.find(name, at)) != std::string_view::npos) {
    const bool line_start = at == 0 || output[at - 1] == '\n';
    std::size_t next = at + name.size();
    // Moved on before any of the tests, so that each `continue` resumes behind this occurrence and
    // the loop cannot find the same one again.
    at = next;
    if (!line_start) continue;
    while (next < output.size() && (output[next] == ' ' || output[next] == '\t')) ++next;
    // Also turns away a longer name that merely begins with this one: after the shared part comes
    // another letter or an underscore, not the equals sign.
    if (next >= output.size() || output[next] != '=') continue;
    ++next;
    while (next < output.size() && (output[next] == ' ' || output[next] == '\t')) ++next;
    PrintedFigure figure;
    const char* begin = output.data() + next;
    // Parsing stops at the first character that is not part of the number, so "1.234e+01 at= 0.2"
    // gives 12.34 and leaves the rest unread.
    const auto [end, error] = std::from_chars(begin, output.data() + output.size(), figure.value);
    // An out-of-range number is let through although it sets no value: the figure is then marked
    // not finite, and the caller can quote what was printed instead of calling it absent.
    if (error != std::errc() && error != std::errc::result_out_of_range) continue;
    figure.printed = std::string_view(begin, static_cast<std::size_t>(end - begin));
    figure.finite = error == std::errc() && std::isfinite(figure.value);
    return figure;
  }
  return std::nullopt;
}

}  // namespace

// The pointer leads into `levels` and lasts only until that vector changes or goes. A failed
// simulation has no levels, so it gives null for each of them.
const StageMeasurements* DesignSimulation::at(MainsLevel level) const {
  for (const LevelSimulation& simulated : levels) {
    if (simulated.level == level) return &simulated.figures;
  }
  return nullptr;
}

// Stops at the first figure that is absent or not finite. The figures read before it stay filled
// in, so a caller must look at `failure` before using them.
MeasurementReading read_measurements(std::string_view output, bool boosted, bool paired) {
  MeasurementReading reading;
  StageMeasurements& figures = reading.figures;
  struct Wanted {
    std::string_view name;
    double* into;
  };
  std::vector<Wanted> wanted = {
      {input_trough_name, &figures.input_trough_v},   {input_peak_name, &figures.input_peak_v},
      {first_trough_name, &figures.first_trough_v},   {last_trough_name, &figures.last_trough_v},
      {reservoir_end_name, &figures.reservoir_end_v}, {regulator_headroom_name, &figures.regulator_headroom_v},
      {output_min_name, &figures.output_min_v},       {output_max_name, &figures.output_max_v},
      {output_ripple_name, &figures.output_ripple_v}, {regulator_current_name, &figures.regulator_a},
      {regulator_power_name, &figures.regulator_w},
  };
  // Read into plain doubles first, because an empty optional has no value to point at. The
  // optionals are set only after everything has been read, and stay empty for a stage that was not
  // asked about.
  double pass_a = 0;
  double pass_w = 0;
  double pass_share_a = 0;
  if (boosted) {
    wanted.push_back({pass_current_name, &pass_a});
    wanted.push_back({pass_power_name, &pass_w});
  }
  if (paired) wanted.push_back({pass_share_current_name, &pass_share_a});
  for (const Wanted& item : wanted) {
    const auto found = find_figure(output, item.name);
    if (!found) {
      reading.failure = "ngspice reported no " + std::string(item.name);
      return reading;
    }
    // A measurement that came to no number (a nan from a division by zero,
    // an overflow) would make every figure and verdict after it meaningless.
    if (!found->finite) {
      reading.failure = "ngspice reported " + std::string(item.name) + " as " + std::string(found->printed);
      return reading;
    }
    *item.into = found->value;
  }
  if (boosted) {
    figures.pass_a = pass_a;
    figures.pass_w = pass_w;
  }
  if (paired) figures.pass_share_a = pass_share_a;
  return reading;
}

namespace {

// The part of a run's output that one level printed: from its marker to the
// next marker, or none when the level printed nothing.
std::optional<std::string_view> level_output(std::string_view output, MainsLevel level) {
  const std::string marker = std::string(level_marker) + " " + std::string(mains_level_name(level)) + "\n";
  // A marker counts only at the start of a line; a match inside a line is skipped and the search
  // goes on one character further.
  std::size_t at = output.find(marker);
  while (at != std::string_view::npos && at > 0 && output[at - 1] != '\n') at = output.find(marker, at + 1);
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t begin = at + marker.size();
  std::size_t end = output.find("\n" + std::string(level_marker) + " ", begin - 1);
  if (end == std::string_view::npos) end = output.size();
  return output.substr(begin, end - begin);
}

// Three levels are joined as "a, b and c mains", two as "a and b mains", and a single one as "a
// mains".
std::string levels_named(const std::vector<NetlistRun>& runs) {
  std::string names;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (i > 0) names += i + 1 == runs.size() ? " and " : ", ";
    names += mains_level_name(runs[i].level);
  }
  return names + " mains";
}

// The low level's waveforms over the measured cycles of the run that wrote
// them: a deck runs every level over its first level's cycles.
void take_waveform(DesignSimulation& simulation, const SimulatorFile& file, const NetlistRun& deck_run,
                   double mains_hz) {
  // Cycles become seconds through the mains period: at 50 Hz, 10 settling and 2 measured cycles
  // give a window from 0.20 s to 0.24 s.
  const double period_s = 1.0 / mains_hz;
  const double from_s = deck_run.settle_cycles * period_s;
  const double to_s = (deck_run.settle_cycles + deck_run.measured_cycles) * period_s;
  WaveformReading reading;
  if (file.failure) {
    reading.failure = *file.failure;
  } else {
    reading = read_waveform(file.content, from_s, to_s);
    if (reading.failure) reading.failure = "cannot read the simulator's " + file.name + ": " + *reading.failure;
  }
  // Replaces what an earlier round stored, so the waveform kept is that of the last run that wrote
  // one. A failure is kept beside it and leaves the simulation itself standing.
  simulation.low_mains_waveform = std::move(reading.samples);
  simulation.waveform_failure = std::move(reading.failure);
}

}  // namespace

DesignSimulation simulate_design(const DesignModel& model, const DesignRecord& record, const Assumptions& assumptions,
                                 const SimulatorSettings& settings, bool low_mains_waveform,
                                 const SimulationDriver& driver) {
  DesignSimulation simulation;
  // Fixed once, before the first round: each later run gets only what the earlier ones have left
  // over.
  const Clock::time_point deadline = driver.now() + settings.time_limit;
  // Empties the waveform as well, since an earlier round may already have stored one by the time a
  // later round fails.
  auto fail = [&](std::string why) {
    simulation.failure = std::move(why);
    simulation.levels.clear();
    simulation.low_mains_waveform.clear();
    simulation.waveform_failure.reset();
    return simulation;
  };
  const MainsLevel order[] = {MainsLevel::low, MainsLevel::nominal, MainsLevel::high};
  std::vector<LevelSimulation> levels;
  std::vector<NetlistRun> pending;
  for (const MainsLevel level : order) {
    levels.push_back({level, {}, 0, 0});
    // Only the low level ever asks for a waveform. Being pushed first, it also stays at the front
    // of `pending` for as long as it is unsettled.
    pending.push_back({.level = level, .write_waveform = low_mains_waveform && level == MainsLevel::low});
  }
  // All the levels in one simulator run; those whose reservoir still moved
  // run on together from where they ended.
  for (int round = 0; !pending.empty() && round < most_runs_per_level; ++round) {
    SimulatorSettings this_run = settings;
    this_run.time_limit = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - driver.now());
    // Keeps the limit positive once the deadline has passed, or when less than a millisecond is
    // left and the cast has cut it to zero.
    if (this_run.time_limit.count() <= 0) this_run.time_limit = std::chrono::milliseconds(1);
    std::vector<std::string> files;
    for (const NetlistRun& level_run : pending) {
      if (level_run.write_waveform) files.push_back(waveform_file_name(level_run.level));
    }
    const SimulatorRun run = driver.run(spice_levels_deck(model, record, assumptions, pending), this_run, files);
    const std::string at_levels = run.missing ? std::string() : " (" + levels_named(pending) + ")";
    if (run.failure) {
      // The limit is for the whole simulation: say so, not the part left for this run.
      if (run.timed_out) {
        return fail(settings.program + " did not finish within " +
                    readable_rating(static_cast<double>(settings.time_limit.count()) / 1000) + " s and was stopped" +
                    at_levels);
      }
      return fail(*run.failure + at_levels);
    }
    std::vector<NetlistRun> moving;
    for (NetlistRun& level_run : pending) {
      const std::string at_level = " (" + std::string(mains_level_name(level_run.level)) + " mains)";
      const auto printed = level_output(run.output, level_run.level);
      if (!printed) return fail("ngspice reported nothing" + at_level);
      const MeasurementReading reading = read_measurements(*printed, model.boosted, model.transistor_count == 2);
      if (reading.failure) return fail(*reading.failure + at_level);
      // Indexing by the enum value relies on the levels having been pushed in the order of those
      // values.
      LevelSimulation& simulated = levels[static_cast<std::size_t>(level_run.level)];
      ++simulated.runs;
      // Summed over the rounds, while the figures below are replaced: a level that needs three
      // runs reports the cycles of all three but the measurements of the last.
      simulated.cycles += level_run.settle_cycles + level_run.measured_cycles;
      simulated.figures = reading.figures;
      // Troughs of 12.304 V and 12.310 V differ by 6 mV and count as settled; 12.30 V and 12.32 V
      // send the level into another round, starting from the voltage where this one ended.
      if (std::fabs(reading.figures.first_trough_v - reading.figures.last_trough_v) > settled_trough_v) {
        level_run.reservoir_start_v = reading.figures.reservoir_end_v;
        moving.push_back(level_run);
      }
    }
    // Must come before `pending` is replaced, because the time window is taken from the first
    // level of the deck that has just run.
    for (const SimulatorFile& file : run.files) take_waveform(simulation, file, pending.front(), assumptions.mains_hz);
    pending = std::move(moving);
  }
  // Levels left here have used up every permitted round. Only the first of them is named, with the
  // cycles it ran in total.
  if (!pending.empty()) {
    const LevelSimulation& restless = levels[static_cast<std::size_t>(pending.front().level)];
    return fail("the reservoir had not settled after " + std::to_string(restless.cycles) + " cycles at " +
                std::string(mains_level_name(restless.level)) + " mains");
  }
  simulation.levels = std::move(levels);
  return simulation;
}

// For a 5 V output the threshold is 4.95 V, and reaching it exactly still counts as held. Below it
// `model.regulator` is dereferenced, so the model must have one.
OutputFall output_fall(const DesignModel& model, const StageMeasurements& figures) {
  if (figures.output_min_v >= regulation_fraction * model.vout) return OutputFall::none;
  // In dropout the regulator sits at its dropout voltage; current-limited,
  // it has more than that across it and still cannot hold the output.
  const double margin_v = 0.05;
  // With a dropout voltage of 2 V the line lies at 2.05 V: a headroom of 2.04 V is dropout, 3 V is
  // the current limit.
  return figures.regulator_headroom_v > model.regulator->dropout_v.value + margin_v ? OutputFall::current_limit
                                                                                    : OutputFall::dropout;
}

// Takes each maximum over the levels separately, so the two currents may come from different
// levels.
MeasuredCurrents simulated_currents(const DesignSimulation& simulation) {
  MeasuredCurrents currents;
  for (const LevelSimulation& simulated : simulation.levels) {
    currents.regulator_a = std::max(currents.regulator_a.value_or(0), simulated.figures.regulator_a);
    // The share of the busier transistor is preferred where it was measured. With neither figure
    // present, the collector current is left unset rather than made zero.
    const std::optional<double> one =
        simulated.figures.pass_share_a ? simulated.figures.pass_share_a : simulated.figures.pass_a;
    if (one) currents.collector_a = std::max(currents.collector_a.value_or(0), *one);
  }
  return currents;
}

// A simulation that failed also gives an empty list, so empty means a pass only after
// `simulation.failure` has been checked.
std::vector<std::string> simulation_failures(const DesignModel& model, const DesignSimulation& simulation) {
  std::vector<std::string> failures;
  if (simulation.failure) return failures;
  for (const LevelSimulation& simulated : simulation.levels) {
    const StageMeasurements& m = simulated.figures;
    const std::string at = " at " + std::string(mains_level_name(simulated.level)) + " mains";
    switch (output_fall(model, m)) {
      case OutputFall::none: break;
      case OutputFall::dropout:
        failures.push_back("the simulated output falls to " +
                           readable_quantity_beside(m.output_min_v, model.vout, "V") + at + ": the input falls to " +
                           readable_quantity(m.input_trough_v, "V") + " and the stage drops out");
        break;
      case OutputFall::current_limit:
        failures.push_back("the simulated output falls to " +
                           readable_quantity_beside(m.output_min_v, model.vout, "V") + at + ": the " +
                           std::string(model.regulator->part) + " current-limits at " +
                           readable_quantity(m.regulator_a, "A"));
        break;
    }
  }
  return failures;
}

}  // namespace qn
