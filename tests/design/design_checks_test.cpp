// The engineer's checks at their pass / warn / fail boundaries: designs from
// the program's own tables, moved to either side of each threshold by the
// assumptions or by one quantity of the model.
#include <gtest/gtest.h>

#include <functional>

#include "design/calculations.h"
#include "design/design_checks.h"
#include "design/resistor_series.h"

namespace qn {
namespace {

DesignRecord designed(DesignKind kind, float vout, float iload, float r2_chosen = 2000) {
  DesignRecord record;
  record.output_voltage = vout;
  record.load_current = iload;
  if (kind == DesignKind::positive) choose_fixed_positive_parts(record);
  if (kind == DesignKind::negative) choose_fixed_negative_parts(record);
  if (kind == DesignKind::adjustable) {
    compute_adjustable_values(record);
    record.r2_chosen = r2_chosen;
  }
  return record;
}

struct Boundary {
  const char* name;
  DesignKind kind;
  float vout;
  float iload;
  std::function<void(Assumptions&, DesignModel&, DesignRecord&)> move;  // after the model is made
  std::function<void(Assumptions&)> assume;                             // before
  const char* check;
  CheckStatus expected;
};

std::optional<CheckResult> find_check(const std::vector<CheckResult>& checks, std::string_view id) {
  for (const CheckResult& check : checks) {
    if (check.id == id) return check;
  }
  return std::nullopt;
}

std::optional<double> figure_of(const CheckResult& check, std::string_view key) {
  for (const CheckFigure& figure : check.figures) {
    if (figure.key == key) return figure.value;
  }
  return std::nullopt;
}

// The power a check reports for a design at the default assumptions.
double power_of(DesignKind kind, float vout, float iload, const char* check) {
  const DesignRecord record = designed(kind, vout, iload);
  const Assumptions assumptions;
  const auto checks = check_design(model_design(kind, record, assumptions), record, assumptions);
  return *figure_of(*find_check(checks, check), "power_w");
}

const auto nothing = [](Assumptions&, DesignModel&, DesignRecord&) {};
const auto defaults = [](Assumptions&) {};
auto ambient(double celsius) {
  return [celsius](Assumptions& a) { a.ambient_c = celsius; };
}
auto tolerance(double fraction) {
  return [fraction](Assumptions& a) { a.mains_tolerance = fraction; };
}

using enum CheckStatus;
using enum DesignKind;

TEST(DesignChecks, EachCheckAtItsBoundaries) {
  // 78L05 at 0.1 A: the junction is ambient plus this much.
  const double to92_rise = power_of(positive, 5, 0.1f, "regulator-heat") * 200;
  // 7812 at 0.5 A needs (125 - Ta) / P - 6 °C/W of heatsink.
  const double p7812 = power_of(positive, 12, 0.5f, "regulator-heat");
  // The 2N3055 of -15 V 3 A needs (150 - Ta) / P - 2.02 °C/W.
  const double pq = power_of(negative, -15, 3, "pass-transistor-heat");

  const Boundary cases[] = {
      // 7824: 30 V at the top of its range, 40 V maximum input.
      {"input under 90 %", positive, 24, 1, nothing, tolerance(0.199), "input-max", pass},
      {"input over 90 %", positive, 24, 1, nothing, tolerance(0.201), "input-max", warn},
      {"input just under the maximum", positive, 24, 1, nothing, tolerance(0.333), "input-max", warn},
      {"input over the maximum", positive, 24, 1, nothing, tolerance(0.334), "input-max", fail},
      {"LM317 input at 39.6 V", adjustable, 30, 1, nothing, defaults, "input-max", pass},
      {"LM317 input over 40 V", adjustable, 30, 1, nothing, tolerance(0.12), "input-max", warn},
      {"LM317 input-output over 40 V", adjustable, 30, 1,
       [](Assumptions&, DesignModel& m, DesignRecord&) { m.vmax = 70.1; }, defaults, "input-max", fail},

      {"headroom 0.5 V", positive, 12, 1, [](Assumptions&, DesignModel& m, DesignRecord&) { m.vlo = m.vneed + 0.5; },
       defaults, "headroom", pass},
      {"headroom 0.49 V", positive, 12, 1, [](Assumptions&, DesignModel& m, DesignRecord&) { m.vlo = m.vneed + 0.49; },
       defaults, "headroom", warn},
      {"headroom 0", positive, 12, 1, [](Assumptions&, DesignModel& m, DesignRecord&) { m.vlo = m.vneed; }, defaults,
       "headroom", warn},
      {"headroom below 0", positive, 12, 1, [](Assumptions&, DesignModel& m, DesignRecord&) { m.vlo = m.vneed - 0.01; },
       defaults, "headroom", fail},

      // 78T12 at 3 A: 18 V peak, 14.5 V needed.
      {"ripple 1.7 V", positive, 12, 3, nothing, defaults, "reservoir", pass},
      {"ripple 0.6 V", positive, 12, 3, nothing, tolerance(0.16), "reservoir", warn},
      {"no ripple left", positive, 12, 3, nothing, tolerance(0.2), "reservoir", fail},

      {"regulator at its rating", positive, 12, 1, nothing, defaults, "regulator-current", pass},
      {"regulator at 1.5 x", positive, 12, 1, [](Assumptions&, DesignModel& m, DesignRecord&) { m.regulator_a = 1.5; },
       defaults, "regulator-current", warn},
      {"regulator above 1.5 x", positive, 12, 1,
       [](Assumptions&, DesignModel& m, DesignRecord&) { m.regulator_a = 1.51; }, defaults, "regulator-current", fail},
      {"78T15 at 5 A", positive, 15, 5, nothing, defaults, "regulator-current", fail},

      {"TO-92 junction 15 °C under its limit", positive, 5, 0.1f, nothing, ambient(110 - to92_rise - 0.01),
       "regulator-heat", pass},
      {"TO-92 junction near its limit", positive, 5, 0.1f, nothing, ambient(110 - to92_rise + 0.01), "regulator-heat",
       warn},
      {"TO-92 junction over its limit", positive, 5, 0.1f, nothing, ambient(125 - to92_rise + 0.01), "regulator-heat",
       fail},
      {"TO-92 at its band top", positive, 12, 0.1f, nothing, defaults, "regulator-heat", fail},
      {"no heatsink needed", positive, 5, 0.15f, nothing, defaults, "regulator-heat", pass},
      {"heatsink of 2 °C/W", positive, 12, 0.5f, nothing, ambient(125 - 8 * p7812 - 0.01), "regulator-heat", pass},
      {"heatsink under 2 °C/W", positive, 12, 0.5f, nothing, ambient(125 - 8 * p7812 + 0.01), "regulator-heat", warn},
      {"heatsink under 0.5 °C/W", positive, 12, 0.5f, nothing, ambient(125 - 6.5 * p7812 + 0.01), "regulator-heat",
       fail},

      {"Q1 at 80 %", negative, -15, 3, [](Assumptions&, DesignModel& m, DesignRecord&) { m.collector_a = 12; },
       defaults, "pass-transistor-current", pass},
      {"Q1 over 80 %", negative, -15, 3, [](Assumptions&, DesignModel& m, DesignRecord&) { m.collector_a = 12.01; },
       defaults, "pass-transistor-current", warn},
      {"Q1 over its maximum", negative, -15, 3,
       [](Assumptions&, DesignModel& m, DesignRecord&) { m.collector_a = 15.01; }, defaults, "pass-transistor-current",
       fail},
      // At 16 A the 2N3055's gain has fallen so far that the 7915 carries 4.6 A.
      {"16 A through one 2N3055", negative, -15, 16, nothing, defaults, "regulator-current", fail},

      {"Q1 heatsink of 1 °C/W", negative, -15, 3, nothing, ambient(150 - 3.02 * pq - 0.01), "pass-transistor-heat",
       pass},
      {"Q1 heatsink under 1 °C/W", negative, -15, 3, nothing, ambient(150 - 3.02 * pq + 0.01), "pass-transistor-heat",
       warn},
      {"Q1 heatsink under 0.3 °C/W", negative, -15, 3, nothing, ambient(150 - 2.32 * pq + 0.01), "pass-transistor-heat",
       fail},

      {"diode with 25 % to spare", positive, 12, 1, [](Assumptions&, DesignModel& m, DesignRecord&) { m.vmax = 40; },
       defaults, "diode-rating", pass},
      {"diode with less to spare", positive, 12, 1, [](Assumptions&, DesignModel& m, DesignRecord&) { m.vmax = 40.1; },
       defaults, "diode-rating", warn},
      {"diode at its rating", positive, 12, 1, [](Assumptions&, DesignModel& m, DesignRecord&) { m.vmax = 50; },
       defaults, "diode-rating", warn},
      {"diode over its rating", positive, 12, 1, [](Assumptions&, DesignModel& m, DesignRecord&) { m.vmax = 50.1; },
       defaults, "diode-rating", fail},

      {"LM317LZ minimum load met", adjustable, 5, 0.05f, nothing, defaults, "minimum-load", pass},
      {"LM317T minimum load not met", adjustable, 5, 1, nothing, defaults, "minimum-load", warn},

      {"pot reaches even at -20 %", adjustable, 9, 2, nothing, defaults, "pot-reach", pass},
      {"pot reaches only at its nominal", adjustable, 9, 2,
       [](Assumptions&, DesignModel&, DesignRecord& r) { r.r2_chosen = 1700; }, defaults, "pot-reach", warn},
      {"pot too small", adjustable, 9, 2, [](Assumptions&, DesignModel&, DesignRecord& r) { r.r2_chosen = 1500; },
       defaults, "pot-reach", fail},
      {"below the reference", adjustable, 1.2f, 1, nothing, defaults, "pot-reach", warn},
  };
  for (const Boundary& c : cases) {
    SCOPED_TRACE(c.name);
    DesignRecord record = designed(c.kind, c.vout, c.iload);
    Assumptions assumptions;
    c.assume(assumptions);
    DesignModel model = model_design(c.kind, record, assumptions);
    c.move(assumptions, model, record);
    const auto check = find_check(check_design(model, record, assumptions), c.check);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->status, c.expected) << check->summary;
    EXPECT_FALSE(check->summary.empty());
  }
}

TEST(DesignChecks, WhichChecksADesignGets) {
  const auto ids = [](DesignKind kind, float vout, float iload) {
    const DesignRecord record = designed(kind, vout, iload);
    std::string joined;
    for (const CheckResult& check : check_design(model_design(kind, record, {}), record, {})) {
      joined += std::string(check.id) + " ";
    }
    return joined;
  };
  const std::string common = "input-max headroom reservoir regulator-current regulator-heat ";
  EXPECT_EQ(ids(positive, 12, 0.5f), common + "diode-rating transformer ");
  EXPECT_EQ(ids(negative, -15, 3),
            common + "pass-transistor-current pass-transistor-heat sense-resistor diode-rating transformer ");
  EXPECT_EQ(ids(adjustable, 5, 1), common + "diode-rating transformer minimum-load pot-reach fixed-r2 ");
  EXPECT_EQ(ids(adjustable, 1.25f, 1), common + "diode-rating transformer minimum-load pot-reach ");
}

TEST(DesignChecks, TheReservoirHasNoCapacitanceWithoutRipple) {
  const DesignRecord record = designed(positive, 12, 3);
  Assumptions assumptions;
  assumptions.mains_tolerance = 0.2;
  const auto checks = check_design(model_design(positive, record, assumptions), record, assumptions);
  EXPECT_FALSE(figure_of(*find_check(checks, "reservoir"), "capacitance_uf"));
}

TEST(DesignChecks, TheSenseResistorRatingIsTwiceItsPower) {
  struct Case {
    float iload;  // below 0.7 / 0.6 A the whole current flows through it
    double power;
    double rating;
  };
  const Case cases[] = {{3, 0.7 * 0.7 / 0.6, 2}, {1.0f, 0.6, 2}, {0.5f, 0.15, 0.5}, {0.7f, 0.294, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iload);
    const DesignRecord record = designed(negative, -15, 3);
    DesignModel model = model_design(negative, record, {});
    model.iload = c.iload;
    const auto check = *find_check(check_design(model, record, {}), "sense-resistor");
    EXPECT_NEAR(*figure_of(check, "power_w"), c.power, 1e-6);
    EXPECT_EQ(*figure_of(check, "rating_w"), c.rating);
  }
}

TEST(PartData, MinimumGainBetweenAndBeyondTheDataPoints) {
  const TransistorData& pnp = *find_transistor("2N3791");
  EXPECT_EQ(minimum_gain(pnp, 0.5), 50);  // below the first point: its value
  EXPECT_EQ(minimum_gain(pnp, 1), 50);
  EXPECT_EQ(minimum_gain(pnp, 2), 40);  // halfway from 50 at 1 A to 30 at 3 A
  EXPECT_EQ(minimum_gain(pnp, 4), 20);
  EXPECT_EQ(minimum_gain(pnp, 10), 5);
  EXPECT_EQ(minimum_gain(pnp, 20), 2.5);  // above the last: hFE x Ic held
  EXPECT_EQ(minimum_gain(*find_transistor("2N3055"), 7), 12.5);
  EXPECT_EQ(find_regulator("7806"), nullptr);
  EXPECT_TRUE(find_regulator("78H05")->max_input_v->assumed);
}

TEST(DesignModel, ReadsTheInputRangeText) {
  const auto positive_range = parse_input_range("15 to 18vdc");
  ASSERT_TRUE(positive_range);
  EXPECT_EQ(positive_range->low, 15);
  EXPECT_EQ(positive_range->high, 18);
  const auto negative_range = parse_input_range("-28 to -30vdc");
  ASSERT_TRUE(negative_range);
  EXPECT_EQ(negative_range->low, 28);
  EXPECT_EQ(negative_range->high, 30);
  for (const char* bad : {"", "15 to", "15 to 18", "15 - 18vdc", "x to 18vdc"})
    EXPECT_FALSE(parse_input_range(bad)) << bad;
}

TEST(ResistorSeries, TheNextE6Value) {
  EXPECT_EQ(next_e6_at_or_above(2273), 3300);
  EXPECT_EQ(next_e6_at_or_above(2200), 2200);
  EXPECT_EQ(next_e6_at_or_above(15385), 22000);
  EXPECT_EQ(next_e6_at_or_above(7692), 10000);
  EXPECT_NEAR(next_e6_at_or_above(0.9), 1.0, 1e-12);
}

}  // namespace
}  // namespace qn

namespace qn {
namespace {

TEST(DesignChecks, SummariesSayWhichPartFiguresAreAssumed) {
  const auto summaries = [](float vout, float iload) {
    const DesignRecord record = designed(DesignKind::positive, vout, iload);
    std::vector<std::string> all;
    for (const CheckResult& check : check_design(model_design(DesignKind::positive, record, {}), record, {})) {
      all.push_back(std::string(check.id) + ": " + check.summary);
    }
    return all;
  };
  // The 78H05's maximum input, dropout, quiescent current and thetaJC are assumed.
  const auto assumed = summaries(5, 4);
  EXPECT_NE(assumed[0].find("assumed, as no datasheet figure was found: the maximum input of 35 V)"), std::string::npos)
      << assumed[0];
  EXPECT_NE(assumed[1].find("the dropout of 2.5 V)"), std::string::npos) << assumed[1];
  EXPECT_NE(assumed[4].find("the quiescent current of 8 mA, \u03b8JC of 2 \u00b0C/W)"), std::string::npos) << assumed[4];
  for (const std::string& summary : summaries(12, 0.5f)) EXPECT_EQ(summary.find("assumed"), std::string::npos) << summary;
}

}  // namespace
}  // namespace qn
