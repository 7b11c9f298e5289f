#include "design/design_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "design/resistor_series.h"

namespace qn {
namespace {

using enum CheckStatus;

// A figure for a sentence: three significant digits, whole numbers from 1000 on.
std::string figure(double value) {
  char text[32];
  if (!std::isfinite(value)) return value > 0 ? "infinite" : "-infinite";
  const double magnitude = std::fabs(value);
  if (magnitude >= 100 || magnitude == 0) {
    std::snprintf(text, sizeof text, "%.0f", value);
  } else if (magnitude >= 10) {
    std::snprintf(text, sizeof text, "%.1f", value);
  } else if (magnitude >= 1) {
    std::snprintf(text, sizeof text, "%.2f", value);
  } else {
    std::snprintf(text, sizeof text, "%.3g", value);
  }
  return text;
}

// A rating as the datasheet gives it: 35 V, 1.5 A, 125 °C.
std::string rated(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Currents read better with a digit more: 1.254 A, 0.817 A.
std::string amperes(double value) {
  char text[32];
  if (std::fabs(value) < 10) {
    std::snprintf(text, sizeof text, "%.3f A", value);
  } else {
    std::snprintf(text, sizeof text, "%.2f A", value);
  }
  return text;
}

std::string volts(double value) { return figure(value) + " V"; }
std::string watts(double value) { return figure(value) + " W"; }

// Resistances as a person writes them: 240 Ω, 1.5 kΩ, 2.2 MΩ.
std::string ohms(double value) {
  const char* unit = "";
  double scaled = value;
  if (value >= 1e6) {
    scaled = value / 1e6;
    unit = "M";
  } else if (value >= 1e3) {
    scaled = value / 1e3;
    unit = "k";
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.4g %s\u03a9", scaled, unit);
  return text;
}

// A part figure a summary leans on, named as the summary would name it.
struct Leaned {
  std::string what;
  const Rating* rating;
};

// The summary says which of its figures are assumed rather than from a datasheet.
CheckResult with_assumptions_said(CheckResult check, std::initializer_list<Leaned> figures) {
  std::string named;
  for (const Leaned& figure : figures) {
    if (figure.rating && figure.rating->assumed) named += (named.empty() ? "" : ", ") + figure.what;
  }
  if (!named.empty()) check.summary += " (assumed, as no datasheet figure was found: " + named + ")";
  return check;
}

CheckStatus grade_at_most(double value, double pass_limit, double warn_limit) {
  if (value <= pass_limit) return pass;
  if (value <= warn_limit) return warn;
  return fail;
}

CheckStatus grade_at_least(double value, double pass_limit, double warn_limit) {
  if (value >= pass_limit) return pass;
  if (value >= warn_limit) return warn;
  return fail;
}

CheckResult input_max(const DesignModel& m) {
  CheckResult check{"input-max", pass, {}, {}};
  const RegulatorData& ic = *m.regulator;
  const std::string peak = volts(m.vmax) + " at high mains";
  if (ic.max_input_v) {
    const Rating limit = *ic.max_input_v;
    check.status = grade_at_most(m.vmax, 0.9 * limit.value, limit.value);
    check.figures = {{"value_v", m.vmax}, {"limit_v", limit.value}};
    const std::string of = " the " + std::string(ic.part) + "'s " + rated(limit.value) + " V maximum input";
    if (check.status == pass) check.summary = peak + ", within" + of;
    if (check.status == warn) check.summary = peak + ", within 10 % of" + of + ": a mains surge can exceed it";
    if (check.status == fail) check.summary = peak + ", above" + of + ": choose a lower input voltage";
    return with_assumptions_said(check, {{"the maximum input of " + rated(limit.value) + " V", &*ic.max_input_v}});
  }
  const double limit = lm317_input_output_max;
  check.figures = {{"value_v", m.vmax}, {"limit_v", limit}};
  if (m.vmax <= limit) {
    check.summary = peak + ": even a shorted output keeps the " + std::string(ic.part) + " within its " + rated(limit) +
                    " V input-output limit";
  } else if (m.vmax - m.vout <= limit) {
    check.status = warn;
    check.summary = peak + ": within the " + rated(limit) + " V input-output limit in use, but a shorted output puts " +
                    volts(m.vmax) + " across the " + std::string(ic.part);
  } else {
    check.status = fail;
    check.summary = peak + " is " + volts(m.vmax - m.vout) + " above the output, beyond the " + std::string(ic.part) +
                    "'s " + rated(limit) + " V input-output limit";
  }
  return check;
}

CheckResult headroom(const DesignModel& m) {
  const double margin = m.vlo - m.vneed;
  CheckResult check{"headroom", grade_at_least(margin, 0.5, 0), {}, {{"value_v", margin}}};
  const std::string need =
      "the " + volts(m.vneed) + " the stage needs (output, dropout" + std::string(m.boosted ? ", VBE" : "") + ")";
  if (check.status == pass)
    check.summary = "the input's low end, " + volts(m.vlo) + ", is " + volts(margin) + " above " + need;
  if (check.status == warn) {
    check.summary = "the input's low end, " + volts(m.vlo) + ", is only " + volts(margin) + " above " + need +
                    ": ripple or a mains dip makes it drop out";
  }
  if (check.status == fail) {
    check.summary = "the input's low end, " + volts(m.vlo) + ", is " + volts(-margin) + " below " + need +
                    ": it drops out of regulation; use a higher input voltage";
  }
  return with_assumptions_said(check,
                               {{"the dropout of " + rated(m.regulator->dropout_v.value) + " V", &m.regulator->dropout_v}});
}

CheckResult reservoir(const DesignModel& m, const Assumptions& a) {
  CheckResult check{"reservoir", pass, {}, {{"value_v", m.delta_v}, {"capacitance_uf", m.reservoir_uf}}};
  if (m.delta_v >= 1) {
    check.summary = "ripple of " + volts(m.delta_v) + " allowed at low mains: a reservoir of at least " +
                    figure(*m.reservoir_uf) + " \u00b5F at " + std::to_string(a.mains_hz) + " Hz";
  } else if (m.delta_v > 0) {
    check.status = warn;
    check.summary = "only " + volts(m.delta_v) + " of ripple allowed at low mains: it takes " +
                    figure(*m.reservoir_uf) + " \u00b5F, and the stage drops out with any less";
  } else {
    check.status = fail;
    check.summary = "at low mains the peak, " + volts(m.vhi * (1 - a.mains_tolerance)) + ", is not above the " +
                    volts(m.vneed) + " needed: no reservoir is large enough; use a higher input voltage";
  }
  return check;
}

CheckResult regulator_current(const DesignModel& m) {
  const double rated_a = m.regulator->rated_a;
  CheckResult check{"regulator-current",
                    grade_at_most(m.regulator_a, rated_a, 1.5 * rated_a),
                    {},
                    {{"value_a", m.regulator_a}, {"limit_a", rated_a}}};
  const std::string part = std::string(m.regulator->part);
  const std::string through = amperes(m.regulator_a) + " through the " + part;
  if (check.status == pass) check.summary = through + ", within its " + rated(rated_a) + " A rating";
  if (check.status == warn) {
    check.summary =
        through + ", above its " + rated(rated_a) + " A rating: it runs at its current limit; choose a larger part";
  }
  if (check.status == fail) {
    check.summary = through + ", more than 1.5 × its " + rated(rated_a) +
                    " A rating: it limits the current and the output falls; choose a larger part";
  }
  return check;
}

CheckResult regulator_heat(const DesignModel& m, const Assumptions& a) {
  const RegulatorData& ic = *m.regulator;
  const double b = m.boosted ? 1 : 0;
  const double drop = std::max(m.vavg - b * base_emitter_v - m.vout, 0.0);
  const double power = drop * m.regulator_a + m.vavg * ic.quiescent_a.value;
  const double ta = a.ambient_c;
  const std::string part = std::string(ic.part);
  CheckResult check{"regulator-heat", pass, {}, {}};
  const std::string dissipated = watts(power) + " in the " + part;
  const Leaned quiescent{"the quiescent current of " + rated(ic.quiescent_a.value * 1000) + " mA", &ic.quiescent_a};
  if (!ic.theta_jc) {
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
      check.summary =
          dissipated + tj + ", above its " + rated(ic.tj_max_c) + " \u00b0C limit: it shuts down; choose a larger part";
    }
    return with_assumptions_said(check, {quiescent});
  }
  const Leaned junction_to_case{"\u03b8JC of " + rated(ic.theta_jc->value) + " \u00b0C/W", &*ic.theta_jc};
  std::optional<double> sink;
  if (ta + power * ic.theta_ja > ic.tj_max_c - 15) {
    sink = (ic.tj_max_c - ta) / power - ic.theta_jc->value - case_to_sink(ic.package);
  }
  check.figures = {{"power_w", power}, {"heatsink_c_per_w", sink}};
  if (!sink) {
    check.summary = dissipated + ": no heatsink needed";
    return with_assumptions_said(check, {quiescent});
  }
  check.status = grade_at_least(*sink, 2, 0.5);
  const std::string needs = dissipated + ": needs a heatsink of " + figure(*sink) + " \u00b0C/W or better";
  if (check.status == pass) check.summary = needs;
  if (check.status == warn) check.summary = needs + ", a large one; share the heat with a pass transistor";
  if (check.status == fail) {
    check.summary = *sink > 0 ? needs + ", more than any practical heatsink: share the heat with a pass transistor"
                              : dissipated + ": no heatsink keeps it below " + rated(ic.tj_max_c) + " \u00b0C";
  }
  return with_assumptions_said(check, {quiescent, junction_to_case});
}

CheckResult pass_transistor_current(const DesignModel& m) {
  const TransistorData& q = *m.transistor;
  CheckResult check{"pass-transistor-current",
                    grade_at_most(m.collector_a, 0.8 * q.ic_max_a, q.ic_max_a),
                    {},
                    {{"value_a", m.collector_a}, {"limit_a", q.ic_max_a}}};
  const std::string part = std::string(q.part);
  const std::string carries = amperes(m.collector_a) + " in the " + part + "'s collector";
  if (check.status == pass) check.summary = carries + ", within its " + rated(q.ic_max_a) + " A";
  if (check.status == warn) check.summary = carries + ", within 20 % of its " + rated(q.ic_max_a) + " A maximum";
  if (check.status == fail) {
    check.summary =
        carries + ", above its " + rated(q.ic_max_a) + " A maximum: use two in parallel with emitter resistors";
  }
  return check;
}

CheckResult pass_transistor_heat(const DesignModel& m, const Assumptions& a) {
  const TransistorData& q = *m.transistor;
  const double power = std::max(m.vavg - m.vout, 0.0) * m.collector_a;
  std::optional<double> sink;
  CheckResult check{"pass-transistor-heat", pass, {}, {}};
  const std::string shorted = "; a shorted output destroys Q1, as nothing limits its current";
  if (power > 0) {
    sink = (150 - a.ambient_c) / power - q.theta_jc - case_to_sink(Package::to3);
    check.status = grade_at_least(*sink, 1, 0.3);
  }
  check.figures = {{"power_w", power}, {"heatsink_c_per_w", sink}};
  const std::string in_q = watts(power) + " in the " + std::string(q.part);
  if (!sink) {
    check.summary = in_q + ": no heatsink needed" + shorted;
  } else if (check.status == fail) {
    check.summary = in_q + ": needs a heatsink of " + figure(*sink) +
                    " \u00b0C/W, beyond practical ones; use two in parallel" + shorted;
  } else {
    check.summary = in_q + ": needs a heatsink of " + figure(*sink) + " \u00b0C/W or better" + shorted;
  }
  return check;
}

CheckResult sense_resistor(const DesignModel& m) {
  const double turn_on_a = base_emitter_v / sense_ohm;
  const double power =
      m.iload > turn_on_a ? base_emitter_v * base_emitter_v / sense_ohm : m.iload * m.iload * sense_ohm;
  constexpr std::array ratings{0.5, 1.0, 2.0, 3.0, 5.0, 10.0, 25.0};
  std::optional<double> rating;
  for (const double watts_rated : ratings) {
    if (watts_rated >= 2 * power) {
      rating = watts_rated;
      break;
    }
  }
  CheckResult check{"sense-resistor", info, {}, {{"power_w", power}, {"rating_w", rating}}};
  check.summary = watts(power) + " in the 0.6 \u03a9 resistor: use a " +
                  (rating ? rated(*rating) + " W part" : std::string("power resistor rated for twice that"));
  return check;
}

CheckResult diode_rating(const DesignModel& m) {
  const double limit = m.diode->reverse_v;
  CheckResult check{"diode-rating", pass, {}, {{"value_v", m.vmax}, {"limit_v", limit}}};
  if (limit >= 1.25 * m.vmax) {
    check.status = pass;
  } else if (limit >= m.vmax) {
    check.status = warn;
  } else {
    check.status = fail;
  }
  const std::string against =
      volts(m.vmax) + " peak against the " + std::string(m.diode->part) + "'s " + rated(limit) + " V reverse rating";
  if (check.status == pass) check.summary = against;
  if (check.status == warn) check.summary = against + ": less than 25 % to spare; a 100 V part is safer";
  if (check.status == fail) check.summary = against + ": use a diode of a higher reverse voltage";
  return check;
}

CheckResult transformer(const DesignModel& m) {
  const double va = m.secondary_v * m.secondary_a;
  CheckResult check{
      "transformer", info, {}, {{"secondary_v", m.secondary_v}, {"secondary_a", m.secondary_a}, {"va", va}}};
  check.summary = "secondary of " + volts(m.secondary_v) + " RMS at " + amperes(m.secondary_a) + " RMS, " + figure(va) +
                  " VA (a bridge of two 1 V drops, a capacitor-input filter)";
  return check;
}

CheckResult minimum_load(const DesignModel& m) {
  const double drawn = lm317_vref_typical / lm317_r1_ohms;
  const double limit = m.regulator->min_load_a.value_or(0);
  CheckResult check{"minimum-load", grade_at_least(drawn, limit, 0.0035), {}, {{"value_a", drawn}, {"limit_a", limit}}};
  const std::string draws = "R1 = 240 \u03a9 draws " + figure(drawn * 1000) + " mA; the " +
                            std::string(m.regulator->part) + " may need up to " + rated(limit * 1000) + " mA";
  if (check.status == pass) check.summary = draws;
  if (check.status != pass) {
    check.summary =
        draws + ": with no load the output can rise; use R1 = 120 \u03a9 (and R2 halved) or a load resistor";
  }
  return check;
}

// The output of an LM317 set by R2 against R1 = 240 ohms.
double adjustable_output(double r2_ohms) {
  return lm317_vref_typical * (1 + r2_ohms / lm317_r1_ohms) + lm317_iadj_typical * r2_ohms;
}

CheckResult pot_reach(const DesignModel& m, const DesignRecord& record, const Assumptions& a) {
  const double needed = std::max((m.vout / lm317_vref_minimum - 1) * lm317_r1_ohms, 0.0);
  const double pot = record.r2_chosen;
  const double top = std::min(adjustable_output(pot), m.vhi - m.regulator->dropout_v.value);
  CheckResult check{"pot-reach", pass, {}, {{"needed_ohm", needed}, {"top_v", top}}};
  const std::string reach = "needs " + ohms(needed) + " for a reference as low as 1.20 V; the " + ohms(pot) +
                            " potentiometer reaches " + volts(top);
  if (m.vout < lm317_vref_typical) {
    check.status = warn;
    check.summary = volts(m.vout) + " is below the 1.25 V reference: the output cannot be set that low; expect 1.25 V";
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
  double best_error = std::numeric_limits<double>::infinity();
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
  const SeriesChoice e24 = closest_in_series(e24_mantissas(), 10, m.vout);
  const SeriesChoice e96 = closest_in_series(e96_mantissas(), 100, m.vout);
  CheckResult check{"fixed-r2",
                    info,
                    {},
                    {{"e24_ohm", e24.ohms}, {"e24_vout", e24.vout}, {"e96_ohm", e96.ohms}, {"e96_vout", e96.vout}}};
  check.summary = "in place of the potentiometer: E24 " + ohms(e24.ohms) + " \u2192 " + volts(e24.vout) + "; E96 " +
                  ohms(e96.ohms) + " \u2192 " + volts(e96.vout);
  return check;
}

}  // namespace

std::string_view check_status_name(CheckStatus status) {
  switch (status) {
    case pass: return "pass";
    case warn: return "warn";
    case fail: return "fail";
    case info: return "info";
  }
  return "";
}

std::vector<CheckResult> check_design(const DesignModel& model, const DesignRecord& record,
                                      const Assumptions& assumptions) {
  std::vector<CheckResult> checks;
  checks.push_back(input_max(model));
  checks.push_back(headroom(model));
  checks.push_back(reservoir(model, assumptions));
  checks.push_back(regulator_current(model));
  checks.push_back(regulator_heat(model, assumptions));
  if (model.boosted) {
    checks.push_back(pass_transistor_current(model));
    checks.push_back(pass_transistor_heat(model, assumptions));
    checks.push_back(sense_resistor(model));
  }
  checks.push_back(diode_rating(model));
  checks.push_back(transformer(model));
  if (model.kind == DesignKind::adjustable) {
    checks.push_back(minimum_load(model));
    checks.push_back(pot_reach(model, record, assumptions));
    if (model.vout > lm317_vref_typical) checks.push_back(fixed_r2(model));
  }
  return checks;
}

CheckStatus overall_verdict(const std::vector<CheckResult>& checks) {
  CheckStatus verdict = pass;
  for (const CheckResult& check : checks) {
    if (check.status == fail) return fail;
    if (check.status == warn) verdict = warn;
  }
  return verdict;
}

}  // namespace qn
