/*
 * Grades a solved design against the ratings of its parts and explains each grade in a sentence.
 * check_design runs the checks in a fixed order and adds those for a pass transistor or an
 * adjustable output where the design has them. Each check reads the model, picks a status, mostly
 * through grade_at_most or grade_at_least, and returns it with its figures and summary; none
 * changes the model. overall_verdict then reduces the list to one status. The order of the list
 * counts, because the first check that carries the verdict is the one reported as deciding it.
 */
#include "design/design_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/readable_number.h"
#include "design/lm317.h"
#include "design/resistor_series.h"

namespace qn {
namespace {

using enum CheckStatus;

constexpr double bridge_current_share = 0.6;  // of its rating, for a bridge that runs cool

// Figures in sentences as every report writes them.
std::string figure(double value) { return readable_figure(value); }
// Ratings and measured figures go through different formatters; use the rated forms for a part's
// printed value and the plain ones for computed results.
std::string rated(double value) { return readable_rating(value); }
std::string amperes(double value) { return readable_quantity(value, "A"); }
std::string rated_amperes(double value) { return readable_rating_quantity(value, "A"); }
// A current beside the rating it is held to, with the digits that tell them apart.
std::string amperes_against(double value, double rating) { return readable_quantity_beside(value, rating, "A"); }
std::string volts(double value) { return readable_quantity(value, "V"); }
std::string watts(double value) { return readable_quantity(value, "W"); }
std::string ohms(double value) { return readable_quantity(value, "\u03a9"); }
// A part's value, as it is marked: 2 kΩ, 680 Ω, 1.47 kΩ.
std::string part_ohms(double value) { return readable_rating_quantity(value, "\u03a9"); }

// A part figure a summary leans on, named as the summary would name it.
struct Leaned {
  std::string what;
  // Borrowed from the model for the length of the call, and may be null when the part has no such
  // figure.
  const Rating* rating;
};

// The summary says which of its figures are assumed rather than from a datasheet.
CheckResult with_assumptions_said(CheckResult check, std::initializer_list<Leaned> figures) {
  std::string named;
  for (const Leaned& figure : figures) {
    // Figures with a datasheet value are passed over, so callers can list all that a summary leans
    // on. With none assumed the summary stays as it was.
    if (figure.rating && figure.rating->assumed) named += (named.empty() ? "" : ", ") + figure.what;
  }
  if (!named.empty()) check.summary += " (assumed, as no datasheet figure was found: " + named + ")";
  return check;
}

// Both limits count as inside, and pass_limit must not lie above warn_limit. With limits of 9 and
// 10, 9 passes, 9.5 warns and 10.1 fails. A NaN fails, as both comparisons are false.
CheckStatus grade_at_most(double value, double pass_limit, double warn_limit) {
  if (value <= pass_limit) return pass;
  if (value <= warn_limit) return warn;
  return fail;
}

// The mirror of grade_at_most, for figures where more is better: warn_limit is now the lower of
// the two, and a value equal to a limit still earns the better grade.
CheckStatus grade_at_least(double value, double pass_limit, double warn_limit) {
  if (value >= pass_limit) return pass;
  if (value >= warn_limit) return warn;
  return fail;
}

// A current against a rating, with the slack that lets a single-precision
// figure equal its rating.
double slack(double rating) { return rating * (1 + rating_slack); }

// Compares the enumerators by number, so it needs pass, warn and fail to be declared in order of
// rising severity.
CheckStatus worse(CheckStatus a, CheckStatus b) { return static_cast<int>(a) > static_cast<int>(b) ? a : b; }

// The part names are string views, which do not join to a std::string with +; this makes them fit
// the sentences.
std::string part_of(std::string_view part) { return std::string(part); }

const OperatingPoint& at(const DesignModel& m, PointName name) { return m.supply.point(name); }

// Said after every figure that leans on the transformer's regulation law.
std::string regulation_said(const DesignModel& m) {
  return m.supply.transformer.regulation_assumed ? " (the transformer's regulation assumed)" : "";
}

std::string percent_of(double fraction) { return readable_figure(fraction * 100) + " %"; }

std::string transformer_named(const TransformerChoice& t) {
  return rated(t.secondary_v) + " V " + rated(t.va) + " VA transformer";
}

// The cases are taken in order: a supply that could not be solved, then a transformer the program
// picked, then one the user gave. A picked one either fits or fails, while a user's own can also
// earn a warning.
CheckResult transformer(const DesignModel& m) {
  const TransformerChoice& t = m.supply.transformer;
  const RectifierPoint& nominal = at(m, PointName::nominal_full).figures;
  const RectifierPoint& low = at(m, PointName::low_full).figures;
  CheckResult check{CheckId::transformer, pass, {}, {}};
  check.figures = {{"secondary_v", t.secondary_v},
                   {"va", t.va},
                   {"regulation", t.regulation},
                   {"regulation_assumed", t.regulation_assumed},
                   {"emf_v", t.emf_v},
                   {"source_ohm", t.source_ohm},
                   {"secondary_rms_a", nominal.secondary_rms_a}};
  const std::string regulation =
      "regulation " + percent_of(t.regulation) + (t.regulation_assumed ? " assumed; --regulation sets it" : "");
  const std::string described = rated(t.secondary_v) + " V RMS at full load, " + rated(t.va) + " VA (" + regulation +
                                "): an EMF of " + volts(t.emf_v) + " behind " + ohms(t.source_ohm);
  // Apparent power is the RMS voltage times the RMS current: 18 V at 2.5 A needs 45 VA. Without a
  // current the figure is 0, and the sentence about the current says so instead of printing it.
  const double needed_va = nominal.secondary_rms_a ? t.secondary_v * *nominal.secondary_rms_a : 0;
  const std::string current = nominal.secondary_rms_a
                                  ? "; " + amperes(*nominal.secondary_rms_a) + " RMS at nominal mains, " +
                                        figure(needed_va) + " VA of its " + rated(t.va)
                                  : "; it cannot carry the load at all";
  // Tested first because the choice flags below describe how well a transformer fits, which says
  // little when the supply has no solution.
  if (m.supply.failure) {
    check.status = fail;
    check.summary = described + ": the supply could not be solved (" + *m.supply.failure + ")";
    return check;
  }
  if (!t.user_given) {
    if (t.found) {
      check.summary = described + current;
      return check;
    }
    check.status = fail;
    // Tells the two ways a search can run out: the input stays high enough but the VA rating does
    // not suffice, or even the largest choice lets the input sag too far. The advice differs with
    // it.
    if (t.meets_trough) {
      check.summary = "no transformer of up to " + rated(t.va) + " VA carries it: the largest, " +
                      transformer_named(t) + ", would need " + figure(needed_va) +
                      " VA; lower the load current or share it between two supplies";
    } else {
      check.summary = "no transformer of up to " + rated(t.secondary_v) + " V and " + rated(t.va) +
                      " VA keeps the input above the " + volts(m.vneed) +
                      " the stage needs at low mains; lower the load current";
    }
    return check;
  }
  const std::string named = "the " + transformer_named(t);
  const std::string trough = "at low mains the input falls to " + volts(low.trough_v);
  // Both demands met is a pass. Short of the trough target but still above dropout is a warning,
  // provided the VA rating suffices.
  if (t.meets_trough && t.meets_va) {
    check.summary = described + current;
  } else if (t.meets_va && t.above_dropout) {
    check.status = warn;
    check.summary = named + ": " + trough + ", within 0.3 V of the " + volts(m.vneed) +
                    " needed; the next secondary up, or a larger reservoir (--ripple), gives margin" + current;
  } else {
    check.status = fail;
    std::string reasons;
    // Both reasons can hold at once and are then joined by "; and ". At least one holds here,
    // since the branches above took each case where the VA rating and the dropout are both met.
    if (!t.meets_va) {
      reasons = "it needs " + (nominal.secondary_rms_a ? figure(needed_va) + " VA" : std::string("more current")) +
                ", more than its " + rated(t.va) + " VA: choose a larger rating";
    }
    if (!t.above_dropout) {
      reasons += std::string(reasons.empty() ? "" : "; and ") + trough + ", below the " + volts(m.vneed) +
                 " needed: choose a higher secondary";
    }
    check.summary = named + ": " + reasons;
  }
  return check;
}

// Gives the input's span for information and never affects the verdict. An adjustable design has
// one table voltage to compare with, the others a range.
CheckResult input_range(const DesignModel& m) {
  CheckResult check{
      CheckId::input_range,
      info,
      {},
      {{"low_v", m.vtrough}, {"high_v", m.vmax}, {"table_low_v", m.table_low_v}, {"table_high_v", m.table_high_v}}};
  const std::string table = m.kind == DesignKind::adjustable ? "the table's input voltage is " + volts(m.table_low_v)
                                                             : "the table's range is " + rated(m.table_low_v) + " to " +
                                                                   rated(m.table_high_v) + " V";
  check.summary = "from " + volts(m.vtrough) + " (low mains, full load) to " + volts(m.vmax) +
                  " (high mains, no load); " + table +
                  (m.supply.transformer.regulation_assumed ? "; the transformer's regulation is assumed" : "");
  return check;
}

CheckResult input_max(const DesignModel& m) {
  CheckResult check{CheckId::input_max, pass, {}, {}};
  const RegulatorData& ic = *m.regulator;
  const std::string peak = volts(m.vmax) + " at high mains with no load" + regulation_said(m);
  // A lower secondary would cost the headroom the transformer was chosen for;
  // a larger one regulates less, and lowers only the no-load peak.
  const bool room_to_lower = m.vtrough - m.vneed > 1.0;
  const std::string lower = std::string("; a transformer of a larger VA rating regulates less and keeps it down") +
                            (room_to_lower ? ", as does a lower secondary" : "") +
                            " (--transformer V --transformer-va VA)";
  // A regulator with an absolute maximum input is held to that against ground, whatever the output
  // is. One without is held to the difference between its input and output.
  if (ic.max_input_v) {
    const Rating limit = *ic.max_input_v;
    // The last tenth below the limit is a warning: a 35 V part passes up to 31.5 V and warns up to
    // 35 V.
    check.status = grade_at_most(m.vmax, 0.9 * limit.value, limit.value);
    check.figures = {{"value_v", m.vmax}, {"limit_v", limit.value}};
    const std::string of = " the " + part_of(ic.part) + "'s " + rated(limit.value) + " V maximum input";
    if (check.status == pass) check.summary = peak + ", within" + of;
    if (check.status == warn) check.summary = peak + ", within 10 % of" + of + ": a mains surge can exceed it" + lower;
    if (check.status == fail) check.summary = peak + ", above" + of + lower;
    return with_assumptions_said(check, {{"the maximum input of " + rated(limit.value) + " V", &*ic.max_input_v}});
  }
  const double limit = ic.input_output_max_v;
  check.figures = {{"value_v", m.vmax}, {"limit_v", limit}};
  // A shorted output puts the whole input across the part, so that case is tested first. With a 40
  // V limit, a 38 V peak passes; 45 V with a 12 V output leaves 33 V across it and warns; 50 V
  // with a 5 V output leaves 45 V and fails.
  if (m.vmax <= limit) {
    check.summary = peak + ": even a shorted output keeps the " + part_of(ic.part) + " within its " + rated(limit) +
                    " V input-output limit";
  } else if (m.vmax - m.vout <= limit) {
    check.status = warn;
    check.summary = peak + ": within the " + rated(limit) + " V input-output limit in use, but a shorted output puts " +
                    volts(m.vmax) + " across the " + part_of(ic.part);
  } else {
    check.status = fail;
    check.summary = peak + " is " + volts(m.vmax - m.vout) + " above the output, beyond the " + part_of(ic.part) +
                    "'s " + rated(limit) + " V input-output limit" + lower;
  }
  return check;
}

CheckResult headroom(const DesignModel& m) {
  // The trough of the ripple at low mains and full load is the lowest the input gets, so it is set
  // against what the stage needs. A margin of 0.3 V passes, a smaller one warns and a negative one
  // fails.
  const double margin = m.vtrough - m.vneed;
  CheckResult check{CheckId::headroom, grade_at_least(margin, 0.3, 0), {}, {{"value_v", margin}}};
  // The bracket lists what makes up the need: a boosted stage adds a VBE, and a pair of
  // transistors adds their emitter resistors too.
  const std::string need = "the " + volts(m.vneed) + " the stage needs (output, dropout" +
                           std::string(m.transistor_count == 2 ? ", VBE, emitter resistor"
                                       : m.boosted             ? ", VBE"
                                                               : "") +
                           ")";
  const std::string falls =
      "at low mains and full load the input falls to " + volts(m.vtrough) + regulation_said(m) + ", ";
  if (check.status == pass) check.summary = falls + volts(margin) + " above " + need;
  if (check.status == warn) {
    check.summary = falls + "only " + volts(margin) + " above " + need +
                    ": a deeper dip drops it out; a higher secondary or a larger reservoir (--ripple) gives margin";
  }
  if (check.status == fail) {
    // The margin is negative here, so its sign is turned to read as an amount below the need.
    check.summary = falls + volts(-margin) + " below " + need +
                    ": it drops out of regulation; use a higher secondary (--transformer) or a larger reservoir "
                    "(--ripple)";
  }
  return with_assumptions_said(
      check, {{"the dropout of " + rated(m.regulator->dropout_v.value) + " V", &m.regulator->dropout_v}});
}

CheckResult reservoir(const DesignModel& m) {
  const ReservoirDesign& r = m.supply.reservoir;
  // Takes the largest ripple current of the three full-load points, so that the capacitor is
  // chosen for the worst mains voltage. A point without a figure counts as 0 and cannot raise it.
  double ripple_rms = 0;
  for (const PointName name : {PointName::low_full, PointName::nominal_full, PointName::high_full}) {
    ripple_rms = std::max(ripple_rms, at(m, name).figures.ripple_rms_a.value_or(0));
  }
  const RectifierPoint& nominal = at(m, PointName::nominal_full).figures;
  // The ripple voltage is quoted at nominal mains, unlike the current above, because it is
  // compared with the design's target in the sentence.
  const double ripple_v = nominal.peak_v - nominal.trough_v;
  CheckResult check{CheckId::reservoir,
                    info,
                    {},
                    {{"capacitance_uf", r.nominal_uf},
                     {"tolerance", r.tolerance},
                     {"voltage_rating_v", r.voltage_rating_v},
                     {"ripple_rms_a", ripple_rms},
                     {"ripple_v", ripple_v}}};
  // An empty rating means that no listed capacitor withstands the no-load peak; the sentence then
  // says so, though the check stays at info.
  const std::string rating = r.voltage_rating_v ? rated(*r.voltage_rating_v) + " V"
                                                : "no listed rating up to 100 V suffices for " + volts(m.vmax);
  check.summary = figure(r.nominal_uf) + " \u00b5F \u221220 %, " + rating + ", for " + volts(r.ripple_target_v) +
                  " of ripple: " + volts(ripple_v) + " at nominal mains; choose one rated for " + amperes(ripple_rms) +
                  " RMS of ripple current";
  return check;
}

// Grades the bridge on three counts, its current, its reverse voltage and its switch-on surge, and
// keeps the worst of them. The model must have a bridge, as it is used without a test.
CheckResult bridge(const DesignModel& m) {
  const BridgeData& part = *m.supply.bridge;
  const double surge = m.supply.surge_a;
  const double current = m.supply.conditions.full_a;
  CheckResult check{CheckId::bridge,
                    pass,
                    {},
                    {{"part", std::string(part.part)},
                     {"value_a", current},
                     {"limit_a", part.rated_a},
                     {"reverse_v", m.vmax},
                     {"reverse_limit_v", part.reverse_v},
                     {"surge_a", surge},
                     {"surge_limit_a", part.surge_a}}};
  const CheckStatus by_current =
      grade_at_most(current, slack(bridge_current_share * part.rated_a), slack(part.rated_a));
  // The rating is the value graded here and the peak sets the limits: 40 V of peak asks for 50 V
  // to pass and at least 40 V to escape a fail.
  const CheckStatus by_reverse = grade_at_least(part.reverse_v, 1.25 * m.vmax, m.vmax);
  // A surge above the rating is only a warning up to one and a half times it, since an inrush
  // limiter can bring it down.
  const CheckStatus by_surge = grade_at_most(surge, part.surge_a, 1.5 * part.surge_a);
  check.status = worse(worse(by_current, by_reverse), by_surge);
  check.summary = part_of(part.part) + ": " + amperes_against(current, part.rated_a) + " of its " +
                  rated_amperes(part.rated_a) + ", " + volts(m.vmax) + " reverse of " + rated(part.reverse_v) +
                  " V, a switch-on surge of up to " + amperes(surge) + " of " + rated_amperes(part.surge_a);
  std::vector<std::string> advice;
  // The advice follows the separate grades and not the combined one, so each shortfall names its
  // own remedy.
  if (by_current == warn) advice.push_back("above 60 % of its rating it runs hot: a larger bridge");
  if (by_current == fail) advice.push_back("above its rating: it needs two supplies");
  if (by_reverse != pass) advice.push_back("a higher reverse rating");
  if (by_surge == warn) advice.push_back("an inrush limiter (an NTC thermistor in the primary) for the surge");
  if (by_surge == fail)
    advice.push_back("the surge is beyond it even with margin: an inrush limiter and a larger bridge");
  // Added for a module even when all three grades pass, as mounting does not depend on them.
  if (part.module) advice.push_back("bolt it to a heatsink");
  for (std::size_t i = 0; i < advice.size(); ++i) check.summary += (i == 0 ? "; " : ", ") + advice[i];
  if (part.model_assumed) check.summary += " (its forward drop assumed, fitted to one datasheet figure)";
  return check;
}

CheckResult regulator_current(const DesignModel& m, std::optional<double> simulated_a) {
  const RegulatorData& ic = *m.regulator;
  const double rated_a = ic.rated_a;
  const double typical = ic.limit_typical_a.value;
  // The larger of the calculated and the simulated current is graded, so a simulation can make the
  // result worse but not better. Without one the calculated figure stands.
  const double value = std::max(m.regulator_a, simulated_a.value_or(0));
  // What the regulator has across it at the peak of the input under full load, less the drop in
  // the sense resistor.
  const double differential = m.vpeak_full - m.sense_v - m.vout;
  CheckStatus status = pass;
  if (value > slack(rated_a)) {
    // Above its rating a part may still deliver, but only within its typical limit, within one and
    // a half times the rating and with at most 15 V across it. For a 1 A part with a typical 2.2
    // A, 1.3 A at 10 V warns, while 1.3 A at 18 V and 1.6 A at 10 V both fail.
    status = value <= slack(std::min(1.5 * rated_a, typical)) && differential <= 15 ? warn : fail;
  }
  CheckResult check{
      CheckId::regulator_current,
      status,
      {},
      {{"value_a", value}, {"limit_a", rated_a}, {"limit_typical_a", typical}, {"differential_v", differential}}};
  const std::string part = part_of(ic.part);
  // The sentence says "(simulated)" only when the simulation gave the larger figure, so the reader
  // knows where the number came from.
  const std::string through = amperes_against(value, rated_a) +
                              (simulated_a && *simulated_a > m.regulator_a ? " (simulated)" : "") + " through the " +
                              part;
  const std::string relief = m.boosted ? "a pass transistor of higher gain takes more of it"
                                       : "a regulator rated for it, or a pass transistor, carries it";
  if (status == pass) check.summary = through + ", within its " + rated_amperes(rated_a) + " rating";
  if (status == warn) {
    check.summary = through + ", above its " + rated_amperes(rated_a) + " rating: it relies on the part's typical " +
                    rated_amperes(typical) + " current limit (" + volts(differential) +
                    " across it), which is not guaranteed; " + relief;
  }
  if (status == fail) {
    check.summary = through + ", above its " + rated_amperes(rated_a) +
                    " rating and beyond what its current limit gives" +
                    (differential > 15 ? " with " + volts(differential) + " across it" : std::string()) +
                    ": it current-limits and the output falls; " + relief;
  }
  return with_assumptions_said(check,
                               {{"the typical current limit of " + rated_amperes(typical), &ic.limit_typical_a}});
}

// Works in two ways. A case without a junction-to-case figure is judged by its junction
// temperature in free air, and the others by the heatsink they would need.
CheckResult regulator_heat(const DesignModel& m, const Assumptions& a) {
  const RegulatorData& ic = *m.regulator;
  const double power = m.regulator_w;
  const double ta = a.ambient_c;
  const std::string part = part_of(ic.part);
  CheckResult check{CheckId::regulator_heat, pass, {}, {}};
  const std::string dissipated = watts(power) + " in the " + part + " at high mains";
  const Leaned quiescent{"the quiescent current of " + rated(ic.quiescent_a.value * 1000) + " mA", &ic.quiescent_a};
  const std::string relief = m.boosted ? "a pass transistor of higher gain takes more of the current and the heat"
                                       : "share the heat with a pass transistor";
  if (!ic.theta_jc) {
    // In free air the junction sits above the ambient by power times thermal resistance: 0.4 W at
    // 160 °C/W over 40 °C gives 104 °C. With a 125 °C limit that passes, as the warning begins
    // above 110 °C.
    const double junction = ta + power * ic.theta_ja;
    check.status = grade_at_most(junction, ic.tj_max_c - 15, ic.tj_max_c);
    check.figures = {{"power_w", power}, {"junction_c", junction}};
    const std::string tj =
        ": junction at " + figure(junction) + " \u00b0C in its " + std::string(package_name(ic.package)) + " case";
    if (check.status == pass)
      check.summary = dissipated + tj + ", " + figure(ic.tj_max_c - junction) + " \u00b0C below its limit";
    if (check.status == warn)
      check.summary = dissipated + tj + ", within 15 \u00b0C of its " + rated(ic.tj_max_c) + " \u00b0C limit";
    if (check.status == fail) {
      check.summary = dissipated + tj + ", above its " + rated(ic.tj_max_c) +
                      " \u00b0C limit: it shuts down; a regulator in a TO-220 case on a heatsink carries it";
    }
    return with_assumptions_said(check, {quiescent});
  }
  const Leaned junction_to_case{"\u03b8JC of " + rated(ic.theta_jc->value) + " \u00b0C/W", &*ic.theta_jc};
  std::optional<double> sink;
  // A heatsink is called for once the bare part would come within 15 °C of its limit. Below that
  // sink stays empty, which the rest of the function and the sweep's rows read as none needed.
  if (ta + power * ic.theta_ja > ic.tj_max_c - 15) {
    // The temperature rise allowed per watt, less what the part and its mounting use up. From 40
    // to 125 °C at 10 W allows 8.5 °C/W; with 4 for the junction and 0.5 for the mounting, 4 °C/W
    // is left for the heatsink.
    sink = (ic.tj_max_c - ta) / power - ic.theta_jc->value - case_to_sink(ic.package);
  }
  check.figures = {{"power_w", power}, {"heatsink_c_per_w", sink}};
  if (!sink) {
    check.summary = dissipated + ": no heatsink needed";
    // The junction-to-case figure is left out of the assumptions here, since no heatsink was
    // worked out from it.
    return with_assumptions_said(check, {quiescent});
  }
  // A smaller figure means a larger heatsink: 2 °C/W or more passes, down to 0.5 warns, and below
  // that none is practical.
  check.status = grade_at_least(*sink, 2, 0.5);
  const std::string needs = dissipated + ": needs a heatsink of " + figure(*sink) + " \u00b0C/W or better";
  if (check.status == pass) check.summary = needs;
  if (check.status == warn) check.summary = needs + ", a large one; " + relief;
  if (check.status == fail) {
    // At 0 or below, the part and its mounting alone use up the allowed rise, so printing a
    // heatsink figure would make no sense.
    check.summary = *sink > 0
                        ? needs + ", more than any practical heatsink: " + relief
                        : dissipated + ": no heatsink keeps it below " + rated(ic.tj_max_c) + " \u00b0C; " + relief;
  }
  return with_assumptions_said(check, {quiescent, junction_to_case});
}

// How the pass transistors are named in a sentence: "the MJ2955", "the two MJ2955s".
std::string transistors_named(const DesignModel& m) {
  return m.transistor_count == 2 ? "the two " + part_of(m.transistor->part) + "s"
                                 : "the " + part_of(m.transistor->part);
}

// What to do when one transistor cannot carry the current or its heat.
std::string more_transistors(const DesignModel& m) {
  // Two transistors are the most this design uses, so with two already in place the advice turns
  // to splitting the load.
  if (m.transistor_count == 2) return "share the load between two supplies";
  return "use two in parallel with emitter resistors (--transistor " + parallel_name(m.transistor->part) + ")";
}

CheckResult pass_transistor_current(const DesignModel& m, std::optional<double> simulated_a) {
  const TransistorData& q = *m.transistor;
  // For a pair this is the current of the one that carries more, not half the total, because the
  // rating applies to each transistor by itself.
  const double value = std::max(m.collector_a, simulated_a.value_or(0));
  CheckResult check{CheckId::pass_transistor_current,
                    grade_at_most(value, slack(0.8 * q.ic_max_a), slack(q.ic_max_a)),
                    {},
                    {{"value_a", value},
                     {"limit_a", q.ic_max_a},
                     {"count", static_cast<double>(m.transistor_count)},
                     {"total_a", m.collectors_a}}};
  // Marks the figure as simulated only when the simulation is what raised it.
  const std::string simulated = simulated_a && *simulated_a > m.collector_a ? " (simulated)" : "";
  const std::string carries =
      m.transistor_count == 2
          ? amperes_against(value, q.ic_max_a) + simulated + " in the collector of the one of " + transistors_named(m) +
                " that carries more (" + amperes(m.collectors_a) + " shared within \u00b1" + rated(share_spread * 100) +
                " %)"
          : amperes_against(value, q.ic_max_a) + simulated + " in the " + part_of(q.part) + "'s collector";
  if (check.status == pass) check.summary = carries + ", within its " + rated_amperes(q.ic_max_a);
  if (check.status == warn) check.summary = carries + ", within 20 % of its " + rated_amperes(q.ic_max_a) + " maximum";
  if (check.status == fail) {
    check.summary = carries + ", above its " + rated_amperes(q.ic_max_a) + " maximum: " + more_transistors(m);
  }
  return check;
}

CheckResult pass_transistor_heat(const DesignModel& m, const Assumptions& a) {
  const TransistorData& q = *m.transistor;
  const double power = m.transistor_w;
  const bool two = m.transistor_count == 2;
  std::optional<double> sink;
  CheckResult check{CheckId::pass_transistor_heat, pass, {}, {}};
  const std::string shorted = two ? "; a shorted output destroys Q1 and Q2, as nothing limits their current"
                                  : "; a shorted output destroys Q1, as nothing limits its current";
  // Without dissipation there is nothing to divide by, so sink stays empty and the status stays at
  // pass.
  if (power > 0) {
    // The same sum as for the regulator, but worked from the transistor's own junction limit. From
    // 40 to 200 °C at 80 W allows 2 °C/W; less 1 for the junction and 0.2 for the mounting, 0.8 is
    // left, which warns.
    sink = (q.junction_limit_c - a.ambient_c) / power - q.theta_jc - case_to_sink(q.package);
    check.status = grade_at_least(*sink, 1, 0.3);
  }
  check.figures = {{"power_w", power}, {"heatsink_c_per_w", sink}, {"total_w", m.transistors_w}};
  // Of two, the one of the larger share is the hotter; each has a heatsink of
  // its own, or both share one of about half the figure.
  const std::string in_q =
      two ? watts(power) + " in the hotter of " + transistors_named(m) + " (" + watts(m.transistors_w) + " in both)"
          : watts(power) + " in the " + part_of(q.part);
  const std::string each = two ? "each needs" : "needs";
  const std::string one_for_both = two ? " (both on one: about half that)" : "";
  if (!sink) {
    check.summary = in_q + ": no heatsink needed" + shorted;
  } else if (check.status == fail && *sink <= 0) {
    check.summary = in_q + ": no heatsink keeps " + (two ? "them" : "it") + " below " + rated(q.junction_limit_c) +
                    " \u00b0C; " + more_transistors(m) + shorted;
  } else if (check.status == fail) {
    check.summary = in_q + ": " + each + " a heatsink of " + figure(*sink) + " \u00b0C/W, beyond practical ones; " +
                    more_transistors(m) + shorted;
  } else {
    // A heatsink below 1 °C/W is a large one: two transistors share the heat.
    const std::string large = check.status == warn && !two ? ", a large one; or " + more_transistors(m) : "";
    check.summary = in_q + ": " + each + " a heatsink of " + figure(*sink) + " \u00b0C/W or better" + one_for_both +
                    large + shorted;
  }
  return check;
}

std::string rating_advice(std::optional<double> rating) {
  // An empty rating means that no standard size was found for the power, so the advice falls back
  // on a rule of thumb.
  return rating ? rated(*rating) + " W part" : std::string("power resistor rated for twice that");
}

CheckResult sense_resistor(const DesignModel& m) {
  // The power at which the resistor's size is chosen is the model's figure; resistor_rating_w
  // picks the rating, and the check only reports it at info.
  const double power = m.sense_w;
  const std::optional<double> rating = resistor_rating_w(power);
  CheckResult check{CheckId::sense_resistor, info, {}, {{"power_w", power}, {"rating_w", rating}}};
  check.summary = watts(power) + " in the " + part_ohms(m.sense_ohm) + " resistor: use a " + rating_advice(rating);
  return check;
}

CheckResult emitter_resistors(const DesignModel& m) {
  // The rating follows the resistor with the larger share, as either of the two may turn out to be
  // that one.
  const std::optional<double> rating = resistor_rating_w(m.emitter_w);
  CheckResult check{CheckId::emitter_resistors,
                    info,
                    {},
                    {{"ohm", m.emitter_ohm},
                     {"drop_v", m.emitter_v},
                     {"power_w", m.emitter_w},
                     {"rating_w", rating},
                     {"share_spread", share_spread}}};
  // The voltage drop is given at an even share but the power at the uneven one. Transistors with
  // different VBEs share badly when tied directly; the drop in the resistors outweighs that
  // difference and holds the shares together.
  check.summary = ohms(m.emitter_ohm) + " in each emitter drops " + volts(m.emitter_v) +
                  " at an even share, which holds the shares within \u00b1" + rated(share_spread * 100) +
                  " % for VBEs up to " + rated(vbe_spread_v * 1000) + " mV apart; " + watts(m.emitter_w) +
                  " in the one of the larger share: use " +
                  (rating ? rated(*rating) + " W parts" : std::string("power resistors rated for twice that")) +
                  " (assumed, as no datasheet figure was found: the VBE spread)";
  return check;
}

CheckResult diode_rating(const DesignModel& m) {
  const double limit = m.diode->reverse_v;
  CheckResult check{CheckId::diode_rating,
                    grade_at_least(limit, 1.25 * m.vmax, m.vmax),
                    {},
                    {{"value_v", m.vmax}, {"limit_v", limit}}};
  const std::string against =
      volts(m.vmax) + " peak against the " + part_of(m.diode->part) + "'s " + rated(limit) + " V reverse rating";
  if (check.status == pass) check.summary = against;
  if (check.status == warn)
    check.summary = against + ": less than 25 % to spare; a 400 V part (1N4004, 1N5404) is safer";
  if (check.status == fail) check.summary = against + ": use a 400 V part (1N4004, 1N5404)";
  return check;
}

CheckResult minimum_load(const DesignModel& m) {
  // The reference voltage stands across R1 whatever the load is, so this current flows even with
  // nothing connected and counts towards the regulator's minimum.
  const double drawn = lm317_vref_typical / lm317_r1_ohms;
  // A regulator without a minimum load figure gets a limit of 0, which any current meets.
  const double limit = m.regulator->min_load_a.value_or(0);
  CheckResult check{
      CheckId::minimum_load, grade_at_least(drawn, limit, 0.0035), {}, {{"value_a", drawn}, {"limit_a", limit}}};
  const std::string draws = "R1 = " + part_ohms(lm317_r1_ohms) + " draws " + figure(drawn * 1000) + " mA; the " +
                            std::string(m.regulator->part) + " may need up to " + rated(limit * 1000) + " mA";
  if (check.status == pass) check.summary = draws;
  if (check.status != pass) {
    // Halving R1 doubles the current through it, and halving R2 as well keeps their ratio and so
    // nearly the same output.
    check.summary = draws + ": with no load the output can rise; use R1 = " + part_ohms(lm317_r1_ohms / 2) +
                    " (and R2 halved) or a load resistor";
  }
  return check;
}

// The output of an LM317 set by R2 against R1.
double adjustable_output(double r2_ohms) {
  // Includes the adjust pin's current through R2, which compute_adjustable_values leaves out. The
  // outputs quoted in the checks are therefore slightly higher than that simpler formula gives for
  // the same R2.
  return lm317_vref_typical * (1 + r2_ohms / lm317_r1_ohms) + lm317_iadj_typical * r2_ohms;
}

CheckResult pot_reach(const DesignModel& m, const DesignRecord& record, const Assumptions& a) {
  // A low reference needs the most R2 for a given output, so the minimum reference sets the
  // demand. Outputs below it would give a negative resistance and are held at 0.
  const double needed = std::max((m.vout / lm317_vref_minimum - 1) * lm317_r1_ohms, 0.0);
  const double pot = record.r2_chosen;
  // Two things can cap the output: the potentiometer at its full value, or the input at low mains
  // less the dropout and the sense drop. The lower one is what the user can reach.
  const double top = std::min(adjustable_output(pot), m.vtrough - m.regulator->dropout_v.value - m.sense_v);
  CheckResult check{CheckId::pot_reach, pass, {}, {{"needed_ohm", needed}, {"top_v", top}}};
  const std::string reach = "needs " + ohms(needed) + " for a reference as low as " + volts(lm317_vref_minimum) +
                            "; the " + part_ohms(pot) + " potentiometer reaches " + volts(top);
  // Tested before the potentiometer, because an output below the reference needs so little R2 that
  // the tests below could pass, although even R2 of 0 gives the full reference voltage.
  if (m.vout < lm317_vref_typical) {
    check.status = warn;
    check.summary = volts(m.vout) + " is below the " + volts(lm317_vref_typical) +
                    " reference: the output cannot be set that low; expect " + volts(lm317_vref_typical);
  } else if (pot * (1 - a.pot_tolerance) >= needed) {
    check.summary = reach + ", even at its tolerance's low end";
  } else if (pot >= needed) {
    check.status = warn;
    check.summary = reach + ", but a pot at the low end of its tolerance may not: use the next larger value";
  } else {
    check.status = fail;
    check.summary = reach + ": too small to set the output; use a larger potentiometer";
  }
  return check;
}

struct SeriesChoice {
  double ohms = 0;
  double vout = 0;
};

SeriesChoice closest_in_series(std::span<const int> mantissas, int scale, double target) {
  SeriesChoice best;
  // Infinity lets the first value of the series become the best one, so the result is filled as
  // soon as the series gives a value.
  double best_error = std::numeric_limits<double>::infinity();
  // All the values are tried, and they are compared by the output they give and not by their
  // distance from an ideal resistance.
  for_each_series_value(mantissas, scale, [&](double r) {
    const double vout = adjustable_output(r);
    // Strictly better only, so a tie keeps the lower value.
    if (std::fabs(vout - target) < best_error) {
      best_error = std::fabs(vout - target);
      best = {r, vout};
    }
  });
  return best;
}

CheckResult fixed_r2(const DesignModel& m) {
  // The scale goes with the series: E24 values have two significant figures and E96 values three.
  const SeriesChoice e24 = closest_in_series(e24_mantissas(), 10, m.vout);
  const SeriesChoice e96 = closest_in_series(e96_mantissas(), 100, m.vout);
  CheckResult check{CheckId::fixed_r2,
                    info,
                    {},
                    {{"e24_ohm", e24.ohms}, {"e24_vout", e24.vout}, {"e96_ohm", e96.ohms}, {"e96_vout", e96.vout}}};
  check.summary = "in place of the potentiometer: E24 " + part_ohms(e24.ohms) + " \u2192 " + volts(e24.vout) +
                  "; E96 " + part_ohms(e96.ohms) + " \u2192 " + volts(e96.vout);
  return check;
}

}  // namespace

std::string_view check_status_name(CheckStatus status) {
  // There is no default case, so a compiler can warn when a new status has no name; the empty
  // string is for a number outside the enumeration.
  switch (status) {
    case pass: return "pass";
    case warn: return "warn";
    case fail: return "fail";
    case info: return "info";
  }
  return "";
}

// The enumerator is used as an index, so check_id_names must list its names in the order of
// CheckId.
std::string_view check_id_name(CheckId id) { return check_id_names[static_cast<std::size_t>(id)]; }

// The inverse of check_id_name. The match is exact, including case, and an unknown name gives no
// value.
std::optional<CheckId> check_id_named(std::string_view name) {
  for (std::size_t i = 0; i < check_id_names.size(); ++i) {
    if (check_id_names[i] == name) return static_cast<CheckId>(i);
  }
  return std::nullopt;
}

// The order here is what the user reads and what settles the deciding check: if both the
// transformer and the headroom fail, the transformer is named, as it comes first. The simulated
// currents are optional and reach only the two current checks.
std::vector<CheckResult> check_design(const DesignModel& model, const DesignRecord& record,
                                      const Assumptions& assumptions, const MeasuredCurrents& measured) {
  std::vector<CheckResult> checks;
  checks.push_back(transformer(model));
  checks.push_back(input_range(model));
  checks.push_back(input_max(model));
  checks.push_back(headroom(model));
  checks.push_back(reservoir(model));
  checks.push_back(bridge(model));
  checks.push_back(regulator_current(model, measured.regulator_a));
  checks.push_back(regulator_heat(model, assumptions));
  // The transistor checks use the model's transistor without testing for it, so a boosted model
  // must have one.
  if (model.boosted) {
    checks.push_back(pass_transistor_current(model, measured.collector_a));
    checks.push_back(pass_transistor_heat(model, assumptions));
    checks.push_back(sense_resistor(model));
    if (model.transistor_count == 2) checks.push_back(emitter_resistors(model));
  }
  checks.push_back(diode_rating(model));
  if (model.kind == DesignKind::adjustable) {
    checks.push_back(minimum_load(model));
    checks.push_back(pot_reach(model, record, assumptions));
    // At or below the reference no fixed R2 can bring the output down to the wish, so no
    // substitute is offered.
    if (model.vout > lm317_vref_typical) checks.push_back(fixed_r2(model));
  }
  return checks;
}

CheckStatus overall_verdict(const std::vector<CheckResult>& checks) {
  // Pass is the starting point, so an empty list passes, and info results leave the verdict alone.
  CheckStatus verdict = pass;
  for (const CheckResult& check : checks) {
    // A fail ends the search at once, while a warning must wait, since a later check may still
    // fail.
    if (check.status == fail) return fail;
    if (check.status == warn) verdict = warn;
  }
  return verdict;
}

}  // namespace qn
