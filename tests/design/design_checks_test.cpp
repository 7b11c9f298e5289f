// The engineer's checks at their pass / warn / fail boundaries: designs from
// the program's own tables, moved to either side of each threshold by the
// options or by one quantity of the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "design/design_checks.h"
#include "design/resistor_series.h"
#include "support/designed_record.h"

namespace qn {
namespace {

// R2 is 2000 ohms unless a test says otherwise. The pot-reach cases depend on it: 2000 less 20 %
// is 1600 ohms, which still reaches 9 V.
DesignRecord designed(DesignKind kind, float vout, float iload, float r2_chosen = 2000) {
  return testing::designed_record(kind, vout, iload, r2_chosen);
}

using Move = std::function<void(DesignModel&, DesignRecord&)>;
using Options = std::function<void(Assumptions&, SupplyOptions&)>;

// One row of the boundary table. The options fill the assumptions before the model is computed,
// the move then overwrites a computed quantity, and the named check must come out with the
// expected status. Without measured currents the check has the model's figures alone to go by.
struct Boundary {
  const char* name;
  DesignKind kind;
  float vout;
  float iload;
  Move move;        // after the model is made
  Options options;  // before
  const char* check;
  CheckStatus expected;
  MeasuredCurrents measured = {};
};

// Gives nullopt both for a name that is no check and for a check this design does not get. Tests
// that dereference the result at once rely on the design having that check.
std::optional<CheckResult> find_check(const std::vector<CheckResult>& checks, std::string_view name) {
  const std::optional<CheckId> id = check_id_named(name);
  for (const CheckResult& check : checks) {
    if (id && check.id == *id) return check;
  }
  return std::nullopt;
}

// Returns the first figure with this key as a number, or nullopt if the check carries none, so a
// caller that dereferences it relies on the key being there.
std::optional<double> figure_of(const CheckResult& check, std::string_view key) {
  for (const CheckFigure& figure : check.figures) {
    if (figure.key == key) return figure.number();
  }
  return std::nullopt;
}

// For rows that grade the design just as the model computed it.
const Move nothing = [](DesignModel&, DesignRecord&) {};
const Options defaults = [](Assumptions&, SupplyOptions&) {};
// The fraction is of the mains voltage: 0.3 stands for 30 %. A wide tolerance is how the table
// reaches designs that no transformer suits.
Options tolerance(double fraction) {
  return [fraction](Assumptions& a, SupplyOptions&) { a.mains_tolerance = fraction; };
}
// Captures by value, because the returned function runs after these parameters are gone. Setting
// the transformer makes it the user's, which is then graded instead of one being chosen.
Options transformer(double secondary_v, double va) {
  return [=](Assumptions&, SupplyOptions& o) { o.transformer = SupplyOptions::Transformer{secondary_v, va}; };
}
// Works from the model's own vneed, so the margin is the headroom whatever the design: 0.3 V is
// the least that passes, 0 still warns, and anything below fails.
Move vtrough_above_need(double margin) {
  return [margin](DesignModel& m, DesignRecord&) { m.vtrough = m.vneed + margin; };
}
// Overwrites the highest input voltage and nothing else; the model is not computed again. Three
// checks are moved this way. For a 35 V regulator 31.5 V is 90 %; for a 400 V bridge 320 V leaves
// 25 % to spare, as 320 × 1.25 = 400; for a 50 V diode 40 V does the same.
Move vmax(double volts) {
  return [volts](DesignModel& m, DesignRecord&) { m.vmax = volts; };
}
// Sets the regulator's current past what the load would give. With the 1 A part at 12 V, 1.5 A is
// the last value that warns and 1.51 A fails.
Move regulator_a(double amperes) {
  return [amperes](DesignModel& m, DesignRecord&) { m.regulator_a = amperes; };
}
// Heat is set as the quotient that lands on a threshold. For the 7812, 85 / 8 = 10.625 W leaves 85
// / 10.625 − 6 = 2 °C/W for the heatsink, which passes; a numerator of 85.01 asks for slightly
// less and warns.
Move regulator_w(double watts) {
  return [watts](DesignModel& m, DesignRecord&) { m.regulator_w = watts; };
}
// The divisor is the whole thermal resistance allowed from junction to air. 110 / 3.02 = 36.4 W
// leaves 3.02 − 1.52 − 0.5 = 1 °C/W for the heatsink, and a divisor of 2.32 leaves 0.3 °C/W.
Move transistor_w(double watts) {
  return [watts](DesignModel& m, DesignRecord&) { m.transistor_w = watts; };
}
// Changes the full-load current in the supply's conditions, which the bridge check compares with
// its rating: 1.2 A is 60 % of 2 A and passes, 1.21 A warns.
Move full_load(double amperes) {
  return [amperes](DesignModel& m, DesignRecord&) { m.supply.conditions.full_a = amperes; };
}
// Scales the bridge's own surge rating, so the design must have a bridge in its model. With 30 A,
// a factor of 0.999 gives 29.97 A and 1.51 gives 45.3 A, just over one and a half times the
// rating.
Move surge_of(double factor) {
  return [factor](DesignModel& m, DesignRecord&) { m.supply.surge_a = factor * m.supply.bridge->surge_a; };
}

using enum CheckStatus;
using enum DesignKind;

TEST(DesignChecks, EachCheckAtItsBoundaries) {
  // Rows come in groups by check, with values close to either side of a threshold, so a changed
  // limit or a < turned into <= shows up. For the LM317 two voltages count: 40.1 V in at 30 V out
  // merely warns, as 10.1 V is across it, while 70.1 V puts 40.1 V across it and fails. For the
  // potentiometer, 1700 ohms reaches 9 V at its nominal value but not at 1360, 20 % less.
  const Boundary cases[] = {
      // 12 V 0.5 A chooses 15 V 15 VA; the user's 13 V transformer leaves 14.03 V for 14.0 V needed.
      {"a chosen transformer", positive, 12, 0.5f, nothing, defaults, "transformer", pass},
      {"the user's transformer with margin", positive, 12, 0.5f, nothing, transformer(15, 15), "transformer", pass},
      {"the user's transformer just above dropout", positive, 12, 0.5f, nothing, transformer(13, 20), "transformer",
       warn},
      {"the user's transformer below dropout", positive, 12, 0.5f, nothing, transformer(12, 20), "transformer", fail},
      {"the user's transformer short of VA", positive, 12, 0.5f, nothing, transformer(15, 10), "transformer", fail},
      {"no transformer has the VA", negative, -24, 16, nothing, tolerance(0.3), "transformer", fail},
      {"no transformer keeps above dropout", negative, -24, 11, nothing, tolerance(0.5), "transformer", fail},

      {"input under 90 %", positive, 12, 1, vmax(31.5), defaults, "input-max", pass},
      {"input over 90 %", positive, 12, 1, vmax(31.6), defaults, "input-max", warn},
      {"input at the maximum", positive, 12, 1, vmax(35), defaults, "input-max", warn},
      {"input over the maximum", positive, 12, 1, vmax(35.01), defaults, "input-max", fail},
      {"LM317 input at 40 V", adjustable, 30, 1, vmax(40), defaults, "input-max", pass},
      {"LM317 input over 40 V", adjustable, 30, 1, vmax(40.1), defaults, "input-max", warn},
      {"LM317 input-output over 40 V", adjustable, 30, 1, vmax(70.1), defaults, "input-max", fail},

      {"headroom 0.3 V", positive, 12, 1, vtrough_above_need(0.3), defaults, "headroom", pass},
      {"headroom 0.29 V", positive, 12, 1, vtrough_above_need(0.29), defaults, "headroom", warn},
      {"headroom 0", positive, 12, 1, vtrough_above_need(0), defaults, "headroom", warn},
      {"headroom below 0", positive, 12, 1, vtrough_above_need(-0.01), defaults, "headroom", fail},

      // 4 × 1N4004: 2 A rated, 400 V, 30 A surge.
      {"bridge at 60 %", positive, 12, 0.5f, full_load(1.2), defaults, "bridge", pass},
      {"bridge over 60 %", positive, 12, 0.5f, full_load(1.21), defaults, "bridge", warn},
      {"bridge over its rating", positive, 12, 0.5f, full_load(2.01), defaults, "bridge", fail},
      {"bridge reverse with 25 % to spare", positive, 12, 0.5f, vmax(320), defaults, "bridge", pass},
      {"bridge reverse with less", positive, 12, 0.5f, vmax(321), defaults, "bridge", warn},
      {"bridge reverse over its rating", positive, 12, 0.5f, vmax(401), defaults, "bridge", fail},
      {"surge at IFSM", positive, 12, 0.5f, surge_of(0.999), defaults, "bridge", pass},
      {"surge over IFSM", positive, 12, 0.5f, surge_of(1.01), defaults, "bridge", warn},
      {"surge over 1.5 x IFSM", positive, 12, 0.5f, surge_of(1.51), defaults, "bridge", fail},

      {"regulator at its rating", positive, 12, 1, nothing, defaults, "regulator-current", pass},
      // Single precision against double: 0.1 A is within a 0.1 A rating.
      {"a TO-92 part at 0.1 A", positive, 5, 0.1f, nothing, defaults, "regulator-current", pass},
      {"regulator at 1.5 x", positive, 12, 1, regulator_a(1.5), defaults, "regulator-current", warn},
      {"regulator above 1.5 x", positive, 12, 1, regulator_a(1.51), defaults, "regulator-current", fail},
      {"regulator above its rating with 15 V across", positive, 12, 1,
       [](DesignModel& m, DesignRecord&) {
         // 1.2 A is over the 1 A rating but under 1.5 times it, which would be a warning by
         // itself.
         m.regulator_a = 1.2;
         // 27.01 V in less 12 V out puts 15.01 V across the regulator, and beyond 15 V a current
         // above the rating fails.
         m.vpeak_full = 27.01;
       },
       defaults, "regulator-current", fail},
      {"the simulation finds more than the rating",
       positive,
       12,
       1,
       nothing,
       defaults,
       "regulator-current",
       warn,
       {.regulator_a = 1.2, .collector_a = {}}},
      {"the simulation finds more than the limit",
       positive,
       12,
       0.5f,
       nothing,
       defaults,
       "regulator-current",
       fail,
       {.regulator_a = 2.3, .collector_a = {}}},
      // A 78T15, a 3 A part, chosen for 5 A.
      {"78T15 at 5 A", positive, 15, 5, nothing, defaults, "regulator-current", fail},
      // At 16 A the 2N3055's gain has fallen so far that the 7915 carries 4.6 A.
      {"16 A through one 2N3055", negative, -15, 16, nothing, defaults, "regulator-current", fail},

      // TO-92: 40 °C + P × 200 °C/W against 110 and 125 °C.
      {"TO-92 junction 15 °C under its limit", positive, 5, 0.1f, regulator_w(70.0 / 200), defaults, "regulator-heat",
       pass},
      {"TO-92 junction near its limit", positive, 5, 0.1f, regulator_w(70.01 / 200), defaults, "regulator-heat", warn},
      {"TO-92 junction over its limit", positive, 5, 0.1f, regulator_w(85.01 / 200), defaults, "regulator-heat", fail},
      {"TO-92 at its band top", positive, 12, 0.1f, nothing, defaults, "regulator-heat", fail},
      // 7812: no heatsink while 40 + 65 P ≤ 110 °C; else (125 − 40) / P − 6 °C/W.
      {"no heatsink needed", positive, 12, 0.5f, regulator_w(70.0 / 65), defaults, "regulator-heat", pass},
      {"heatsink of 2 °C/W", positive, 12, 0.5f, regulator_w(85.0 / 8), defaults, "regulator-heat", pass},
      {"heatsink under 2 °C/W", positive, 12, 0.5f, regulator_w(85.01 / 8), defaults, "regulator-heat", warn},
      {"heatsink of 0.5 °C/W", positive, 12, 0.5f, regulator_w(85.0 / 6.5), defaults, "regulator-heat", warn},
      {"heatsink under 0.5 °C/W", positive, 12, 0.5f, regulator_w(85.01 / 6.5), defaults, "regulator-heat", fail},

      {"Q1 at 80 %", negative, -15, 3, [](DesignModel& m, DesignRecord&) { m.collector_a = 12; }, defaults,
       "pass-transistor-current", pass},
      {"Q1 over 80 %", negative, -15, 3, [](DesignModel& m, DesignRecord&) { m.collector_a = 12.01; }, defaults,
       "pass-transistor-current", warn},
      {"Q1 over its maximum", negative, -15, 3, [](DesignModel& m, DesignRecord&) { m.collector_a = 15.01; }, defaults,
       "pass-transistor-current", fail},
      {"the simulation finds Q1 over its maximum",
       negative,
       -15,
       3,
       nothing,
       defaults,
       "pass-transistor-current",
       fail,
       {.regulator_a = {}, .collector_a = 15.5}},

      // 2N3055: (150 − 40) / P − 1.52 − 0.5 °C/W.
      {"Q1 heatsink of 1 °C/W", negative, -15, 3, transistor_w(110 / 3.02), defaults, "pass-transistor-heat", pass},
      {"Q1 heatsink under 1 °C/W", negative, -15, 3, transistor_w(110.01 / 3.02), defaults, "pass-transistor-heat",
       warn},
      {"Q1 heatsink under 0.3 °C/W", negative, -15, 3, transistor_w(110.01 / 2.32), defaults, "pass-transistor-heat",
       fail},

      {"diode with 25 % to spare", positive, 12, 1, vmax(40), defaults, "diode-rating", pass},
      {"diode with less to spare", positive, 12, 1, vmax(40.1), defaults, "diode-rating", warn},
      {"diode at its rating", positive, 12, 1, vmax(50), defaults, "diode-rating", warn},
      {"diode over its rating", positive, 12, 1, vmax(50.1), defaults, "diode-rating", fail},

      {"LM317LZ minimum load met", adjustable, 5, 0.05f, nothing, defaults, "minimum-load", pass},
      {"LM317T minimum load not met", adjustable, 5, 1, nothing, defaults, "minimum-load", warn},

      {"pot reaches even at -20 %", adjustable, 9, 2, nothing, defaults, "pot-reach", pass},
      {"pot reaches only at its nominal", adjustable, 9, 2, [](DesignModel&, DesignRecord& r) { r.r2_chosen = 1700; },
       defaults, "pot-reach", warn},
      {"pot too small", adjustable, 9, 2, [](DesignModel&, DesignRecord& r) { r.r2_chosen = 1500; }, defaults,
       "pot-reach", fail},
      {"below the reference", adjustable, 1.2f, 1, nothing, defaults, "pot-reach", warn},
  };
  for (const Boundary& c : cases) {
    SCOPED_TRACE(c.name);
    DesignRecord record = designed(c.kind, c.vout, c.iload);
    // Made anew for each row, so one row's options cannot reach the next.
    Assumptions assumptions;
    SupplyOptions options;
    // Must come before model_design, which takes the tolerance and the transformer from here; set
    // later they would not change the model.
    c.options(assumptions, options);
    DesignModel model = model_design(record, assumptions, options);
    // Must come after model_design, which would otherwise compute the moved quantity afresh. It
    // may change the record too, as the potentiometer rows do with r2_chosen.
    c.move(model, record);
    const auto check = find_check(check_design(model, record, assumptions, c.measured), c.check);
    // ASSERT, since the result is dereferenced next. It ends the whole test, so the rows after a
    // missing check are not run.
    ASSERT_TRUE(check);
    EXPECT_EQ(check->status, c.expected) << check->summary;
    EXPECT_FALSE(check->summary.empty());
  }
}

// The names are what the text and JSON reports and the sweep write: each one
// documented, none shared, each read back as its own check.
TEST(DesignChecks, EachCheckHasItsOwnDocumentedName) {
  // Written out by hand and not taken from check_id_names, so that renaming, adding or reordering
  // a check fails here until the list is changed as well.
  const std::vector<std::string_view> documented = {
      "transformer",
      "input-range",
      "input-max",
      "headroom",
      "reservoir",
      "bridge",
      "regulator-current",
      "regulator-heat",
      "pass-transistor-current",
      "pass-transistor-heat",
      "sense-resistor",
      "emitter-resistors",
      "diode-rating",
      "minimum-load",
      "pot-reach",
      "fixed-r2",
  };
  std::vector<std::string_view> named;
  // The cast needs the CheckId enumerators to count up from 0 in the order of check_id_names.
  for (std::size_t i = 0; i < check_id_names.size(); ++i) named.push_back(check_id_name(static_cast<CheckId>(i)));
  EXPECT_EQ(named, documented);  // in the order of the report
  // Sorting a copy puts equal names side by side, where adjacent_find sees them; the order of the
  // report stays intact in the other vector.
  std::vector<std::string_view> sorted = named;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  for (const std::string_view name : documented) {
    // From name to id and back: two names read as one id would come back as the same name, and one
    // of them would not match.
    const std::optional<CheckId> id = check_id_named(name);
    ASSERT_TRUE(id) << name;
    EXPECT_EQ(check_id_name(*id), name);
  }
  // Near misses: nothing, a capital, an underscore for the hyphen, a trailing space and a name cut
  // short. The lookup must match the whole name exactly.
  for (const std::string_view unknown : {"", "Headroom", "regulator_current", "headroom ", "fixed-r"}) {
    EXPECT_FALSE(check_id_named(unknown)) << unknown;
  }
}

TEST(DesignChecks, WhichChecksADesignGets) {
  // Joins the names in the order check_design returns them, so the comparisons below fail on a
  // missing check, an extra one or a changed order.
  const auto ids = [](DesignKind kind, float vout, float iload) {
    const DesignRecord record = designed(kind, vout, iload);
    std::string joined;
    for (const CheckResult& check : check_design(model_design(record, {}), record, {})) {
      joined += std::string(check_id_name(check.id)) + " ";
    }
    return joined;
  };
  // The eight checks that all four designs below share, and that come first in the report.
  const std::string common =
      "transformer input-range input-max headroom reservoir bridge regulator-current regulator-heat ";
  EXPECT_EQ(ids(positive, 12, 0.5f), common + "diode-rating ");
  // This design has a pass transistor, so its checks stand between the regulator's and the
  // diode's. The 12 V 0.5 A design has none and skips them.
  EXPECT_EQ(ids(negative, -15, 3),
            common + "pass-transistor-current pass-transistor-heat sense-resistor diode-rating ");
  EXPECT_EQ(ids(adjustable, 5, 1), common + "diode-rating minimum-load pot-reach fixed-r2 ");
  // 1.25 V is the LM317's reference voltage, which needs no resistance in R2, so there is no fixed
  // resistor to propose as there is at 5 V.
  EXPECT_EQ(ids(adjustable, 1.25f, 1), common + "diode-rating minimum-load pot-reach ");
}

// The transformer's summary says what stops a design, and what to change.
TEST(DesignChecks, TheTransformerSaysWhatLimitsIt) {
  struct Case {
    const char* name;
    DesignKind kind;
    float vout;
    float iload;
    Options options;
    std::vector<const char*> said;
  };
  // The two −24 V designs fail for different reasons: at 16 A the VA runs out, while at 11 A with
  // mains 50 % off the voltage does. A 12 V 5 VA transformer is short of both, and its summary
  // must give both remedies.
  const Case cases[] = {
      {"VA", negative, -24, 16, tolerance(0.3), {"no transformer of up to 1000 VA", "would need"}},
      {"dropout", negative, -24, 11, tolerance(0.5), {"keeps the input above the", "at low mains"}},
      {"the user's, both",
       positive,
       12,
       0.5f,
       transformer(12, 5),
       {"choose a larger rating", "choose a higher secondary"}},
      {"the user's, close", positive, 12, 0.5f, transformer(13, 20), {"within 0.3 V"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DesignRecord record = designed(c.kind, c.vout, c.iload);
    Assumptions assumptions;
    SupplyOptions options;
    c.options(assumptions, options);
    // Dereferenced unchecked: the transformer check is among those common to every kind of design.
    const auto check =
        *find_check(check_design(model_design(record, assumptions, options), record, assumptions), "transformer");
    // Each phrase is looked for by itself, so their order and the words between them are free.
    for (const char* words : c.said) EXPECT_NE(check.summary.find(words), std::string::npos) << check.summary;
  }
}

// The sense resistor sets where Q1 turns on, the regulator's share and its
// own heat: −15 V with a 2N3055 (hFE 20 up to 4 A), by hand from
// I_reg = (Iload + β VBE / R) / (β + 1).
TEST(DesignModel, TheSenseResistorSetsTheSplitAndItsPower) {
  // A row gives the resistor and the load, then the hand-worked turn-on current, regulator
  // current, resistor power and the wattage to fit.
  struct Case {
    double ohms;
    const char* said;  // as the check's summary writes it
    float iload;       // below VBE / R the whole current flows through it
    double turn_on_a, regulator_a, power, rating;
  };
  // First row: Q1 turns on at 0.7 / 0.6 = 1.167 A, so at 3 A the regulator carries (3 + 20 ×
  // 1.167) / 21 = 1.254 A and Q1 the other 1.746 A. Above turn-on the resistor holds VBE, giving
  // 0.7² / 0.6 = 0.817 W; below it takes the whole load, so 0.5 A gives 0.5² × 0.6 = 0.15 W. The
  // rating is a standard wattage of at least twice the power: 0.817 W asks for 2 W.
  const Case cases[] = {
      {0.6, "0.6", 3, 0.7 / 0.6, (3 + 20 * 0.7 / 0.6) / 21, 0.7 * 0.7 / 0.6, 2},
      {0.6, "0.6", 1.0f, 0.7 / 0.6, 1, 0.6, 2},
      {0.6, "0.6", 0.5f, 0.7 / 0.6, 0.5, 0.15, 0.5},
      {0.6, "0.6", 0.7f, 0.7 / 0.6, 0.7, 0.294, 1},
      {2.2, "2.2", 3, 0.7 / 2.2, (3 + 20 * 0.7 / 2.2) / 21, 0.7 * 0.7 / 2.2, 0.5},
      {2.2, "2.2", 0.25f, 0.7 / 2.2, 0.25, 0.25 * 0.25 * 2.2, 0.5},
      {10, "10", 3, 0.07, (3 + 20 * 0.07) / 21, 0.049, 0.5},
      {0.1, "0.1", 10, 7, (10 + 20 * 7.0) / 21, 4.9, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ohms) + " ohm, " + std::to_string(c.iload) + " A");
    // Designed at 3 A in every row and changed afterwards, so that the small loads, too, keep the
    // pass transistor.
    DesignRecord record = designed(negative, -15, 3);
    // The expected figures use a gain of 20, which belongs to this part at these currents.
    ASSERT_EQ(record.transistor_part, "2N3055");
    record.load_current = c.iload;
    record.sense_ohm = c.ohms;
    const DesignModel model = model_design(record, {});
    EXPECT_DOUBLE_EQ(model.sense_ohm, c.ohms);
    // Tighter than the limits below because the turn-on current does not depend on the load, which
    // the record holds in single precision: 0.7f is not quite 0.7.
    EXPECT_NEAR(model.turn_on_a, c.turn_on_a, 1e-9);
    EXPECT_NEAR(model.regulator_a, c.regulator_a, 1e-6);
    EXPECT_NEAR(model.collector_a, c.iload - c.regulator_a, 1e-6);
    // Q1's VBE is across it whatever its value, so the input the stage needs does not move.
    EXPECT_DOUBLE_EQ(model.sense_v, base_emitter_v);
    const auto check = *find_check(check_design(model, record, {}), "sense-resistor");
    EXPECT_NEAR(*figure_of(check, "power_w"), c.power, 1e-6);
    EXPECT_EQ(*figure_of(check, "rating_w"), c.rating);
    // The words on both sides of the value pin it down, so a longer number that merely contains it
    // does not match.
    EXPECT_NE(check.summary.find(" in the " + std::string(c.said) + " \u03a9 resistor"), std::string::npos)
        << check.summary;
  }
}

TEST(PartData, MinimumGainBetweenAndBeyondTheDataPoints) {
  // The dereference relies on the part being in the table; an unknown one would give no object to
  // refer to.
  const TransistorData& pnp = *find_transistor("2N3791");
  EXPECT_EQ(minimum_gain(pnp, 0.5), 50);  // below the first point: its value
  EXPECT_EQ(minimum_gain(pnp, 1), 50);
  EXPECT_EQ(minimum_gain(pnp, 2), 40);  // halfway from 50 at 1 A to 30 at 3 A
  EXPECT_EQ(minimum_gain(pnp, 4), 20);
  EXPECT_EQ(minimum_gain(pnp, 10), 5);
  // Above the last point the product stays at 50 A: 5 × 10 A, then 2.5 × 20 A.
  EXPECT_EQ(minimum_gain(pnp, 20), 2.5);  // above the last: hFE x Ic held
  // The gain falls between points here as well: 20 holds up to 4 A, and at 7 A it is down to 12.5.
  EXPECT_EQ(minimum_gain(*find_transistor("2N3055"), 7), 12.5);
  // A part outside the table gives null and not the nearest one, so callers must test for it.
  EXPECT_EQ(find_regulator("7806"), nullptr);
  // This flag marks a figure without a datasheet source; the summaries then list it as assumed.
  EXPECT_TRUE(find_regulator("78H05")->max_input_v->assumed);
}

TEST(ResistorSeries, TheNextE6Value) {
  // 2273 is just past 2200, so it goes up a whole step to 3300; a value that is itself in the
  // series, as in the next line, stays.
  EXPECT_EQ(next_e6_at_or_above(2273), 3300);
  EXPECT_EQ(next_e6_at_or_above(2200), 2200);
  EXPECT_EQ(next_e6_at_or_above(15385), 22000);
  // 7692 is above 6800, the last value of its decade, so the answer is the first of the next.
  EXPECT_EQ(next_e6_at_or_above(7692), 10000);
  // Values below 1 ohm work too. Scaling by powers of ten need not be exact in binary, hence the
  // tolerance.
  EXPECT_NEAR(next_e6_at_or_above(0.9), 1.0, 1e-12);
}

}  // namespace
}  // namespace qn

namespace qn {
namespace {

TEST(DesignChecks, SummariesSayWhichPartFiguresAreAssumed) {
  // Keeps the order of the report, so the indices below are positions in it: 0 transformer, 2
  // input-max, 3 headroom, 6 regulator-current, 7 regulator-heat. A check added ahead of these
  // moves them.
  const auto summaries = [](float vout, float iload, bool regulation_given) {
    const DesignRecord record = designed(DesignKind::positive, vout, iload);
    SupplyOptions options;
    // Left unset, the regulation comes from the built-in law, which the transformer's summary must
    // call assumed.
    if (regulation_given) options.regulation = 0.2;
    std::vector<std::string> all;
    for (const CheckResult& check : check_design(model_design(record, {}, options), record, {})) {
      all.push_back(std::string(check_id_name(check.id)) + ": " + check.summary);
    }
    return all;
  };
  // The 78H05's maximum input, dropout, quiescent current, thetaJC and current limit are assumed.
  const auto assumed = summaries(5, 4, false);
  // The closing bracket is part of the text sought, so nothing may follow this figure in the list
  // of assumed ones.
  EXPECT_NE(assumed[2].find("assumed, as no datasheet figure was found: the maximum input of 35 V)"), std::string::npos)
      << assumed[2];
  EXPECT_NE(assumed[3].find("the dropout of 2.5 V)"), std::string::npos) << assumed[3];
  EXPECT_NE(assumed[6].find("the typical current limit of 7.5 A)"), std::string::npos) << assumed[6];
  EXPECT_NE(assumed[7].find("the quiescent current of 8 mA, \u03b8JC of 2 \u00b0C/W)"), std::string::npos)
      << assumed[7];
  // The regulation law is an assumption too, until the user gives the figure.
  EXPECT_NE(summaries(12, 0.5f, false)[0].find("23.1 % assumed"), std::string::npos);
  // With the regulation given, no summary of the 12 V design may say assumed, which also shows
  // that figures backed by a datasheet are not marked.
  for (const std::string& summary : summaries(12, 0.5f, true))
    EXPECT_EQ(summary.find("assumed"), std::string::npos) << summary;
}

}  // namespace
}  // namespace qn

namespace qn {
namespace {

// A design of the tables with its pass transistor replaced by two of a part in parallel.
DesignRecord with_pair(DesignKind kind, float vout, float iload, const char* pair) {
  // The part is replaced after the design is made, so the rest of the record stays as the tables
  // gave it. The flag is set as well, because a design such as 12 V 0.5 A has no pass transistor
  // of its own.
  DesignRecord record = testing::designed_record(kind, vout, iload, 2000);
  record.pass_transistor = true;
  record.transistor_part = pair;
  return record;
}

// The load split between the regulator and two transistors in parallel,
// worked out by hand from the emitter resistor rule (the smallest E12 value
// that drops 0.3 V at an even share) and the sharing of the current.
TEST(DesignModel, TwoInParallelShareTheLoad) {
  // larger_a is the collector current of the transistor with the larger share and total_a that of
  // both; emitter_v is the drop at an even share, while emitter_w is the power in the resistor
  // with the larger share.
  struct Case {
    const char* name;
    DesignKind kind;
    float vout;
    float iload;
    const char* pair;
    double beta, emitter_ohm, larger_a, total_a, regulator_a, emitter_v, sense_w, emitter_w;
  };
  // In the first row the regulator's 2.22286 A and the pair's 7.77714 A make up the 10 A load. An
  // even share is 3.88857 A and the larger one is 10 % more, 4.27743 A. The emitter also carries
  // the base current, so the drop is 3.88857 × (1 + 1 / 15.8333) × 0.082 = 0.339 V.
  const Case cases[] = {
      // 2N3791 at 4.417 A: hFE 15.83; 0.068 Ω would drop 0.282 V.
      {"5 V 10 A", DesignKind::positive, 5, 10, "2x2N3791", 15.8333, 0.082, 4.27743, 7.77714, 2.22286, 0.339002,
       1.79921, 1.6958},
      {"-15 V 8 A", DesignKind::negative, -15, 8, "2x2N3055", 20, 0.1, 3.30403, 6.00733, 1.99267, 0.315385, 1.71834,
       1.20356},
      // R1's 5.2 mA is the regulator's too.
      {"9 V 6 A", DesignKind::adjustable, 9, 6, "2xMJ2955", 20, 0.15, 2.25044, 4.09171, 1.9135, 0.322222, 1.74156,
       0.837539},
      // Below the turn-on current neither conducts: the largest resistor, and the regulator carries it all.
      {"12 V 0.5 A", DesignKind::positive, 12, 0.5f, "2xMJ2955", 0, 10, 0, 0, 0.5, 0, 0.15, 0},
  };
  // The tolerance is relative, to suit figures quoted to about six digits; the small fixed part
  // leaves room for rounding where the expected value is 0.
  const auto near = [](double actual, double quoted) { EXPECT_NEAR(actual, quoted, 5e-5 * quoted + 1e-12); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DesignRecord record = with_pair(c.kind, c.vout, c.iload, c.pair);
    const DesignModel m = model_design(record, {});
    EXPECT_EQ(m.transistor_count, 2);
    // Cuts off the leading 2x: the model keeps the count and the bare part name apart.
    EXPECT_EQ(m.transistor->part, std::string_view(c.pair).substr(2));
    near(m.beta, c.beta);
    EXPECT_DOUBLE_EQ(m.emitter_ohm, c.emitter_ohm);
    near(m.collector_a, c.larger_a);
    near(m.collectors_a, c.total_a);
    near(m.regulator_a, c.regulator_a);
    near(m.emitter_v, c.emitter_v);
    // With emitter resistors the sense resistor has their drop across it on top of VBE, unlike the
    // single transistor, where it is VBE alone.
    near(m.sense_v, base_emitter_v + c.emitter_v);
    // The sense resistor carries the regulator's current less the base current: 2.22286 − 7.77714
    // / 15.8333 = 1.732 A, which at 1.039 V makes 1.799 W.
    near(m.sense_w, c.sense_w);
    near(m.emitter_w, c.emitter_w);
    // The stage needs the emitter drop too, and the regulator's input is below the stage's by it.
    EXPECT_DOUBLE_EQ(m.vneed, m.vout + m.regulator->dropout_v.value + m.sense_v);
    // The load part sees the input after the sense resistor's drop, but the quiescent current is
    // counted at the full average input.
    near(m.regulator_w, (m.vavg - m.sense_v - m.vout) * m.regulator_a + m.vavg * m.regulator->quiescent_a.value);
    // The hotter transistor has the larger share and the larger emitter drop.
    near(m.transistor_w, (m.vavg - m.vout - 1.1 * c.emitter_v) * c.larger_a);
    // The heat of both together is taken at the even share, with the mean emitter drop and the
    // total current.
    near(m.transistors_w, (m.vavg - m.vout - c.emitter_v) * c.total_a);
  }
}

TEST(DesignChecks, TwoInParallelAreGradedOneByOne) {
  const DesignRecord record = with_pair(DesignKind::positive, 5, 10, "2xMJ2955");
  // The limits are those of one transistor, applied to the one that carries more: 80 % of the
  // MJ2955's 15 A is 12 A, which passes, and 12.01 A warns. Both parts of a row must hold, the
  // status and the words.
  struct Case {
    const char* name;
    Move move;
    const char* check;
    CheckStatus expected;
    const char* said;
  };
  // MJ2955: 15 A; (150 − 40) / P − 1.52 − 0.5 °C/W for the hotter one alone.
  const Case cases[] = {
      {"the larger share at 80 %", [](DesignModel& m, DesignRecord&) { m.collector_a = 12; }, "pass-transistor-current",
       pass, "the one of the two MJ2955s that carries more"},
      {"the larger share over 80 %", [](DesignModel& m, DesignRecord&) { m.collector_a = 12.01; },
       "pass-transistor-current", warn, "within 20 %"},
      {"the larger share over the maximum", [](DesignModel& m, DesignRecord&) { m.collector_a = 15.01; },
       "pass-transistor-current", fail, "share the load between two supplies"},
      {"the hotter at 1 °C/W", transistor_w(110 / 3.02), "pass-transistor-heat", pass, "each needs a heatsink of"},
      {"the hotter under 1 °C/W", transistor_w(110.01 / 3.02), "pass-transistor-heat", warn, "in the hotter of"},
      {"the hotter under 0.3 °C/W", transistor_w(110.01 / 2.32), "pass-transistor-heat", fail, "destroys Q1 and Q2"},
      {"the emitter resistors", nothing, "emitter-resistors", info, "holds the shares within \u00b110 %"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesignModel model = model_design(record, {});
    // Moves take a record they may change, so each row gets a copy and the shared one stays as
    // designed.
    DesignRecord moved = record;
    c.move(model, moved);
    const auto check = find_check(check_design(model, moved, {}), c.check);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->status, c.expected) << check->summary;
    EXPECT_NE(check->summary.find(c.said), std::string::npos) << check->summary;
  }
  // The resistors' wattage with margin, and the order of the checks.
  const DesignModel model = model_design(record, {});
  // Graded from an unmoved model, so the figures below belong to the design itself.
  const auto checks = check_design(model, record, {});
  const auto resistors = *find_check(checks, "emitter-resistors");
  EXPECT_EQ(*figure_of(resistors, "rating_w"), 5);  // 1.70 W in the larger share's, twice that within 5 W
  // The check must report the resistor the model chose, not work one out again.
  EXPECT_EQ(*figure_of(resistors, "ohm"), model.emitter_ohm);
  std::string ids;
  for (const CheckResult& check : checks) ids += std::string(check_id_name(check.id)) + " ";
  // The emitter resistors are reported between the sense resistor and the diode, and only the
  // neighbours are compared so that checks elsewhere do not matter here.
  EXPECT_NE(ids.find("pass-transistor-heat sense-resistor emitter-resistors diode-rating"), std::string::npos) << ids;
  // One transistor that cannot carry the heat, or only on a large heatsink,
  // is told of two, and how to ask for them.
  const std::pair<float, float> strained[] = {{5, 10}, {12, 10}};  // vout, iload: warns, fails
  for (const auto& [vout, iload] : strained) {
    SCOPED_TRACE(std::to_string(vout) + " V " + std::to_string(iload) + " A");
    DesignRecord single = testing::designed_record(DesignKind::positive, vout, iload);
    // Set by hand so that both loads strain the same part, which the advice must then name.
    single.transistor_part = "MJ2955";
    const auto heat = *find_check(check_design(model_design(single, {}), single, {}), "pass-transistor-heat");
    EXPECT_NE(heat.status, pass);
    // The advice repeats the part in use behind 2x, in the form the option takes, so it can be
    // typed as it stands.
    EXPECT_NE(heat.summary.find("two in parallel with emitter resistors (--transistor 2xMJ2955)"), std::string::npos)
        << heat.summary;
  }
}

}  // namespace
}  // namespace qn
