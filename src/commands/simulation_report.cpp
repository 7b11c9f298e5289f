/*
 * Puts a simulation's figures into words, a text table and JSON. simulated_beside gives the phrase
 * that goes with one check, while simulation_table_text and simulation_json each walk every
 * simulated level. The small helpers at the top fix the units and decimals, so the phrases and the
 * table show a quantity alike; the JSON carries the numbers unrounded. Whether and how the output
 * falls is decided by output_fall, in the phrases and the JSON.
 */
#include "commands/simulation_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qn {
namespace {

using Json = nlohmann::ordered_json;

std::string fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string volts(double value) { return fixed(value, 2) + " V"; }
std::string amperes(double value) { return fixed(value, 3) + " A"; }
std::string watts(double value) { return fixed(value, 2) + " W"; }

// Takes farads, and %g drops trailing zeros: 0.0022 gives "2200 µF".
std::string microfarads(double farads) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", farads * 1e6);
  return std::string(text) + " \u00b5F";
}

// The level at which a figure is largest, with the figure.
struct Highest {
  MainsLevel level = MainsLevel::nominal;
  double value = 0;
};
// Figure is a callable that picks one number from a level's measurements. With no levels the
// result stays at nominal and 0.
template <typename Figure>
Highest highest(const DesignSimulation& simulation, Figure figure) {
  Highest top;
  bool first = true;
  for (const LevelSimulation& simulated : simulation.levels) {
    const double value = figure(simulated.figures);
    // The first level is taken whatever its value, so a negative figure can still win; on a tie
    // the earlier level stays.
    if (first || value > top.value) top = {simulated.level, value};
    first = false;
  }
  return top;
}

std::string at_level(MainsLevel level) { return " at " + std::string(mains_level_name(level)) + " mains"; }

// Text already as wide as the column is left whole, never cut, so an overlong figure pushes the
// rest of its row to the right.
std::string padded_left(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

// An empty string means there is nothing to say: the low or high level was not simulated, or the
// check has no simulated counterpart or does not apply to this model.
std::string simulated_beside(CheckId check_id, const DesignModel& model, const DesignSimulation& simulation) {
  const StageMeasurements* low = simulation.at(MainsLevel::low);
  const StageMeasurements* high = simulation.at(MainsLevel::high);
  if (!low || !high) return {};
  if (check_id == CheckId::input_max)
    return "the input peaks at " + volts(high->input_peak_v) + " at high mains under load";
  if (check_id == CheckId::headroom) {
    // Low mains is the hard case for headroom. The three wordings tell apart an output that holds,
    // one lost to dropout and one lost to the regulator's current limit.
    const OutputFall fall = output_fall(model, *low);
    return "at low mains the input falls to " + volts(low->input_trough_v) +
           (fall == OutputFall::none ? " and the output holds at " + volts(low->output_min_v) + " or more"
            : fall == OutputFall::dropout
                ? " and the output to " + volts(low->output_min_v) + ": the stage drops out"
                : "; the output falls to " + volts(low->output_min_v) + " as the regulator current-limits");
  }
  if (check_id == CheckId::reservoir) {
    // Ripple here is peak less trough: 18.00 V and 14.50 V read as "3.50 V (14.50 V to 18.00 V)".
    // The output's ripple is scaled from volts to millivolts.
    return "at low mains the input ripples " + volts(low->input_peak_v - low->input_trough_v) + " (" +
           volts(low->input_trough_v) + " to " + volts(low->input_peak_v) + "), the output " +
           fixed(low->output_ripple_v * 1000, 1) + " mV";
  }
  if (check_id == CheckId::regulator_current) {
    // Currents and heat are taken from whichever level is worst, so the phrase names that level.
    const Highest top = highest(simulation, [](const StageMeasurements& m) { return m.regulator_a; });
    return amperes(top.value) + " mean" + at_level(top.level);
  }
  if (check_id == CheckId::regulator_heat) {
    const Highest top = highest(simulation, [](const StageMeasurements& m) { return m.regulator_w; });
    return watts(top.value) + " mean" + at_level(top.level);
  }
  // Tested before the plain boosted case, which would otherwise catch a pair and report pass_a
  // instead of the larger share. A level without the figure counts as 0.
  if (check_id == CheckId::pass_transistor_current && model.transistor_count == 2) {
    const Highest top = highest(simulation, [](const StageMeasurements& m) { return m.pass_share_a.value_or(0); });
    return amperes(top.value) + " mean in the one that carries more" + at_level(top.level);
  }
  if (check_id == CheckId::pass_transistor_current && model.boosted) {
    const Highest top = highest(simulation, [](const StageMeasurements& m) { return m.pass_a.value_or(0); });
    return amperes(top.value) + " mean" + at_level(top.level);
  }
  if (check_id == CheckId::pass_transistor_heat && model.boosted) {
    const Highest top = highest(simulation, [](const StageMeasurements& m) { return m.pass_w.value_or(0); });
    return watts(top.value) + " mean" + (model.transistor_count == 2 ? " in both" : "") + at_level(top.level);
  }
  return {};
}

std::string simulation_table_text(const DesignModel& model, const Assumptions&, const DesignSimulation& simulation,
                                  const std::vector<std::string>& failures, std::string_view fail_word) {
  const ReservoirDesign& reservoir = model.supply.reservoir;
  // The reservoir is held in microfarads, while microfarads() expects farads, hence the 1e-6.
  std::string out = "\nSimulated in ngspice, settled, with the reservoir of " +
                    microfarads(reservoir.nominal_uf * 1e-6) + " (" + microfarads(reservoir.minimum_uf() * 1e-6) +
                    " at low mains)\n";
  std::string header = "  mains";
  // Fixes the first column at 13 characters, here and in each row; resize would also cut a longer
  // label.
  header.resize(13, ' ');
  header += padded_left("input trough", 14) + padded_left("peak", 9) + padded_left("output min", 12) +
            padded_left("max", 9) + padded_left("ripple", 9) + padded_left("regulator A", 12) + padded_left("W", 8);
  if (model.boosted) header += padded_left(model.transistor_count == 2 ? "Q1+Q2 A" : "Q1 A", 11) + padded_left("W", 8);
  out += header + "\n";
  for (const LevelSimulation& simulated : simulation.levels) {
    const StageMeasurements& m = simulated.figures;
    std::string row = "  " + std::string(mains_level_name(simulated.level));
    row.resize(13, ' ');
    // These widths repeat the header's, 14, 9, 12, 9, 9, 12 and 8, and must change together with
    // them.
    row += padded_left(volts(m.input_trough_v), 14) + padded_left(volts(m.input_peak_v), 9) +
           padded_left(volts(m.output_min_v), 12) + padded_left(volts(m.output_max_v), 9) +
           padded_left(fixed(m.output_ripple_v * 1000, 1) + " mV", 9) + padded_left(amperes(m.regulator_a), 12) +
           padded_left(watts(m.regulator_w), 8);
    // The pass transistor columns need both figures; without them the row ends at the regulator's
    // watts.
    if (m.pass_a && m.pass_w) row += padded_left(amperes(*m.pass_a), 11) + padded_left(watts(*m.pass_w), 8);
    out += row + "\n";
  }
  for (const std::string& failure : failures) {
    out += "  " + std::string(fail_word) + "  simulation              " + failure + "\n";
  }
  return out;
}

Json simulation_json(const DesignModel& model, const Assumptions&, const DesignSimulation& simulation,
                     const std::vector<std::string>& failures) {
  // ordered_json keeps insertion order, so the levels appear in the order they were simulated.
  Json levels = Json::object();
  for (const LevelSimulation& simulated : simulation.levels) {
    const StageMeasurements& m = simulated.figures;
    // nlohmann's JSON makes an object of a braced list whose items are all pairs starting with a
    // string. Absent pass figures are written as null rather than left out, so the keys are the
    // same for every design; output_fall is null when the output holds.
    levels[std::string(mains_level_name(simulated.level))] = {
        {"input_trough_v", m.input_trough_v},
        {"input_peak_v", m.input_peak_v},
        {"output_min_v", m.output_min_v},
        {"output_max_v", m.output_max_v},
        {"output_ripple_v", m.output_ripple_v},
        {"regulator_a", m.regulator_a},
        {"regulator_w", m.regulator_w},
        {"pass_a", m.pass_a ? Json(*m.pass_a) : Json(nullptr)},
        {"pass_w", m.pass_w ? Json(*m.pass_w) : Json(nullptr)},
        {"pass_share_a", m.pass_share_a ? Json(*m.pass_share_a) : Json(nullptr)},
        {"regulator_headroom_v", m.regulator_headroom_v},
        {"output_fall", output_fall(model, m) == OutputFall::none            ? Json(nullptr)
                        : output_fall(model, m) == OutputFall::current_limit ? Json("current-limit")
                                                                             : Json("dropout")},
        {"cycles", simulated.cycles},
    };
  }
  const StageMeasurements* low = simulation.at(MainsLevel::low);
  // "regulates" is judged at low mains alone, and is false when that level is absent.
  return {{"reservoir_uf", model.supply.reservoir.nominal_uf},
          {"reservoir_low_mains_uf", model.supply.reservoir.minimum_uf()},
          {"levels", levels},
          {"regulates", low && output_fall(model, *low) == OutputFall::none},
          {"failures", failures}};
}

}  // namespace qn
