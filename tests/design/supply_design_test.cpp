// The supply chosen from the mains: the reservoir, the bridge and the
// transformer, and the operating points the checks read.
#include "design/supply_design.h"

#include <gtest/gtest.h>

#include <cmath>

#include "design/design_model.h"
#include "design/parameter_rules.h"
#include "support/designed_record.h"

namespace qn {
namespace {

// Builds the record a design would leave and models it in one step. Options come before
// assumptions here, the reverse of model_design, because most callers change only the options.
DesignModel worked(DesignKind kind, float vout, float iload, const SupplyOptions& options = {},
                   const Assumptions& assumptions = {}) {
  return model_design(testing::designed_record(kind, vout, iload), assumptions, options);
}

// Four significant figures, as the figures are quoted.
void expect_figure(double actual, double quoted) {
  // The tolerance is relative, so 18.47 is held to about 0.009. The 1e-12 keeps it above zero for
  // a quoted 0.
  EXPECT_NEAR(actual, quoted, 5e-4 * std::fabs(quoted) + 1e-12) << "quoted " << quoted;
}

// Filled by position, so the order of the fields matters: three voltages, then three currents in
// amperes, then degrees of conduction.
struct QuotedPoint {
  double trough, peak, mean, rms, diode_peak, ripple_rms, conduction;
};

struct WorkedSupply {
  const char* name;
  DesignKind kind;
  float vout;
  float iload;
  // The last two follow from the first three: 15 V at 15 VA with 0.2314 gives an EMF of 15 ×
  // 1.2314 = 18.47 V and a source of 0.2314 × 15 × 15 / 15 = 3.471 ohms.
  double secondary_v, va, regulation, emf_v, source_ohm;
  const char* bridge;
  // The ripple target is a tenth of need_v, and it leads to the capacitance. For 12 V: 0.508 A /
  // (2 × 50 Hz × 1.40 V) = 3629 µF at the low end, 4536 nominal at 0.8 of the marking, so 4700.
  double capacitance_uf, rating_v, full_a, need_v, ripple_target_v, surge_a;
  // In the order of supply.points, which the test matches by index.
  QuotedPoint points[4];
};

TEST(SupplyDesign, TheWorkedExamples) {
  const WorkedSupply cases[] = {
      {"12 V 0.5 A",
       DesignKind::positive,
       12,
       0.5f,
       15,
       15,
       0.2314,
       18.47,
       3.471,
       "4 \u00d7 1N4004",
       4700,
       35,
       0.508,
       14.0,
       1.40,
       7.701,
       {{15.31, 16.08, 15.70, 0.8085, 1.621, 0.6290, 87.1},
        {17.77, 18.40, 18.09, 0.8235, 1.681, 0.6482, 83.9},
        {20.17, 20.80, 20.49, 0.8372, 1.736, 0.6655, 81.1},
        {26.88, 26.90, 26.89, 0.02446, 0.0971, 0.0231, 27.4}}},
      {"-15 V 3 A",
       DesignKind::negative,
       -15,
       3,
       18,
       100,
       0.1440,
       20.59,
       0.4666,
       "4 \u00d7 1N5404",
       22000,
       35,
       3.008,
       17.7,
       1.77,
       57.97,
       {{18.10, 19.11, 18.61, 4.985, 10.40, 3.975, 80.4},
        {20.90, 21.73, 21.31, 5.078, 10.79, 4.091, 77.4},
        {23.60, 24.45, 24.02, 5.162, 11.14, 4.195, 74.8},
        {30.53, 30.54, 30.53, 0.0296, 0.148, 0.0285, 20.9}}},
      {"9 V 2 A",
       DesignKind::adjustable,
       9,
       2,
       15,
       50,
       0.1713,
       17.57,
       0.7707,
       "4 \u00d7 1N5404",
       22000,
       35,
       2.00526,
       12.2,
       1.22,
       31.90,
       {{14.67, 15.32, 15.00, 3.216, 6.499, 2.515, 85.8},
        {17.01, 17.54, 17.28, 3.276, 6.739, 2.590, 82.7},
        {19.30, 19.84, 19.57, 3.330, 6.962, 2.659, 80.0},
        {25.88, 25.88, 25.88, 0.0188, 0.0911, 0.0180, 22.6}}},
  };
  for (const WorkedSupply& c : cases) {
    SCOPED_TRACE(c.name);
    const SupplyDesign supply = worked(c.kind, c.vout, c.iload).supply;
    // Fatal, since the checks below read parts of a supply that a failure may leave unset; it ends
    // the whole test, later examples included.
    ASSERT_FALSE(supply.failure);
    EXPECT_TRUE(supply.transformer.found);
    EXPECT_EQ(supply.transformer.secondary_v, c.secondary_v);
    EXPECT_EQ(supply.transformer.va, c.va);
    expect_figure(supply.transformer.regulation, c.regulation);
    expect_figure(supply.transformer.emf_v, c.emf_v);
    expect_figure(supply.transformer.source_ohm, c.source_ohm);
    EXPECT_TRUE(supply.transformer.regulation_assumed);
    EXPECT_EQ(supply.bridge->part, c.bridge);
    EXPECT_EQ(supply.reservoir.nominal_uf, c.capacitance_uf);
    // The sizing counts on a capacitor 20 % under its marking: 3760 µF for a 4700 µF part.
    EXPECT_NEAR(supply.reservoir.minimum_uf(), 0.8 * c.capacitance_uf, 1e-9);
    EXPECT_EQ(supply.reservoir.voltage_rating_v, c.rating_v);
    expect_figure(supply.conditions.full_a, c.full_a);
    expect_figure(supply.conditions.need_v, c.need_v);
    expect_figure(supply.reservoir.ripple_target_v, c.ripple_target_v);
    expect_figure(supply.surge_a, c.surge_a);
    for (std::size_t i = 0; i < 4; ++i) {
      const OperatingPoint& point = supply.points[i];
      const QuotedPoint& quoted = c.points[i];
      SCOPED_TRACE(point.name);
      // Quoted to 10 mV: the voltages within half of that.
      EXPECT_NEAR(point.figures.trough_v, quoted.trough, 0.006);
      EXPECT_NEAR(point.figures.peak_v, quoted.peak, 0.006);
      EXPECT_NEAR(point.figures.mean_v, quoted.mean, 0.006);
      // Currents are compared relatively because the last point carries milliamperes where the
      // others carry amperes; one absolute band could not suit both 0.0231 and 4.195.
      EXPECT_NEAR(*point.figures.secondary_rms_a, quoted.rms, 2e-3 * quoted.rms);
      EXPECT_NEAR(*point.figures.diode_peak_a, quoted.diode_peak, 2e-3 * quoted.diode_peak);
      EXPECT_NEAR(*point.figures.ripple_rms_a, quoted.ripple_rms, 2e-3 * quoted.ripple_rms);
      // The conduction of a barely loaded bridge is a fine edge: to 0.2°.
      EXPECT_NEAR(*point.figures.conduction_deg, quoted.conduction, 0.2);
    }
    // The names at both ends pin the order that the indexed comparison above relies on.
    EXPECT_EQ(supply.points[0].name, "low-full");
    EXPECT_EQ(supply.points[3].name, "high-none");
    EXPECT_EQ(supply.points[3].load_a, supply.conditions.none_a);
  }
}

// The search's answer is the first standard pair, in order of VA and then
// of secondary, that meets both conditions: nothing before it does.
TEST(SupplyDesign, TheChosenPairIsTheFirstThatQualifies) {
  for (const auto& [kind, vout, iload] :
       {std::tuple{DesignKind::positive, 12.0f, 0.5f}, std::tuple{DesignKind::positive, 5.0f, 0.05f},
        std::tuple{DesignKind::negative, -24.0f, 4.0f}, std::tuple{DesignKind::positive, 24.0f, 11.0f},
        std::tuple{DesignKind::adjustable, 30.0f, 1.0f}}) {
    SCOPED_TRACE(std::to_string(vout) + " V " + std::to_string(iload) + " A");
    const DesignModel model = worked(kind, vout, iload);
    const TransformerChoice& chosen = model.supply.transformer;
    ASSERT_TRUE(chosen.found);
    for (const double va : standard_transformer_va()) {
      // Both breaks rely on the standard lists being in ascending order. For a choice of 15 V at
      // 15 VA, the loops try every secondary at each smaller VA, then only those below 15 V at 15
      // VA itself.
      if (va > chosen.va) break;
      for (const double secondary : standard_transformer_secondary_v()) {
        if (va == chosen.va && secondary >= chosen.secondary_v) break;
        SupplyOptions options;
        // Naming the transformer makes the model judge this pair instead of searching, so its two
        // conditions can be read for a pair the search passed over.
        options.transformer = SupplyOptions::Transformer{secondary, va};
        const TransformerChoice tried = worked(kind, vout, iload, options).supply.transformer;
        // An earlier pair may meet one condition, but not both.
        EXPECT_FALSE(tried.meets_trough && tried.meets_va) << secondary << " V " << va << " VA";
      }
    }
    SupplyOptions same;
    same.transformer = SupplyOptions::Transformer{chosen.secondary_v, chosen.va};
    const TransformerChoice given = worked(kind, vout, iload, same).supply.transformer;
    // Handed back as the user's own, the chosen pair must pass the same two conditions, so the
    // search and the judging of a given pair agree.
    EXPECT_TRUE(given.meets_trough && given.meets_va && given.user_given);
  }
}

TEST(SupplyDesign, WhenNoTransformerFitsTheLargestIsReported) {
  Assumptions wide;
  // A wide mains tolerance and a heavy load leave no pair that qualifies. The reported one has
  // voltage enough and fails on VA alone.
  wide.mains_tolerance = 0.3;
  const SupplyDesign supply = worked(DesignKind::negative, -24, 16, {}, wide).supply;
  EXPECT_FALSE(supply.transformer.found);
  EXPECT_EQ(supply.transformer.va, 1000);
  EXPECT_EQ(supply.transformer.secondary_v, 50);
  EXPECT_TRUE(supply.transformer.meets_trough);
  EXPECT_FALSE(supply.transformer.meets_va);
}

TEST(SupplyDesign, TheUsersTransformerAndRegulation) {
  SupplyOptions small;
  // The search picks 15 V at 15 VA for this load, so 18 V has trough to spare while 10 VA falls
  // short.
  small.transformer = SupplyOptions::Transformer{18, 10};
  const TransformerChoice too_small = worked(DesignKind::positive, 12, 0.5f, small).supply.transformer;
  EXPECT_TRUE(too_small.user_given);
  EXPECT_FALSE(too_small.meets_va);
  EXPECT_TRUE(too_small.meets_trough);

  // A stiffer transformer: the no-load peak falls towards the full-load one.
  SupplyOptions stiff = small;
  // The same pair the search would choose, so the comparison of vmax below differs only in
  // regulation.
  stiff.transformer = SupplyOptions::Transformer{15, 15};
  stiff.regulation = 0.05;
  const DesignModel model = worked(DesignKind::positive, 12, 0.5f, stiff);
  EXPECT_FALSE(model.supply.transformer.regulation_assumed);
  EXPECT_DOUBLE_EQ(model.supply.transformer.regulation, 0.05);
  EXPECT_DOUBLE_EQ(model.supply.transformer.emf_v, 15 * 1.05);
  EXPECT_DOUBLE_EQ(model.supply.transformer.source_ohm, 0.05 * 15 * 15 / 15);
  // The EMF drops from 18.47 to 15.75 V rms, which is about 3.8 V at the crest even before the
  // mains rises, hence a margin of 3 V.
  EXPECT_LT(model.vmax, worked(DesignKind::positive, 12, 0.5f).vmax - 3);

  // A source that cannot carry the load at all.
  SupplyOptions tiny;
  // 0.1 VA at 15 V is under 7 mA, against a load of 5 A. The result is a point marked infeasible,
  // with its conditions unmet.
  tiny.transformer = SupplyOptions::Transformer{15, 0.1};
  const SupplyDesign starved = worked(DesignKind::positive, 12, 5, tiny).supply;
  EXPECT_FALSE(starved.point(PointName::low_full).figures.feasible);
  EXPECT_FALSE(starved.transformer.meets_va);
  EXPECT_FALSE(starved.transformer.above_dropout);

  // No listed reservoir rating above 100 V.
  SupplyOptions high;
  // The crest of 100 V rms is already 141 V, so the rating stays empty rather than naming one too
  // low.
  high.transformer = SupplyOptions::Transformer{100, 100};
  EXPECT_FALSE(worked(DesignKind::positive, 12, 0.5f, high).supply.reservoir.voltage_rating_v);
}

TEST(SupplyDesign, TheRippleTargetSizesTheReservoir) {
  SupplyOptions ripple;
  ripple.ripple_v = 0.5;
  // 0.508 A / (2 × 50 Hz × 0.5 V) = 10160 µF at the low end, 12700 nominal: E6 15000.
  EXPECT_EQ(worked(DesignKind::positive, 12, 0.5f, ripple).supply.reservoir.nominal_uf, 15000);
  ripple.ripple_v = 4.0;
  // 0.508 A / (2 × 50 Hz × 4 V) = 1270 µF at the low end, 1588 nominal: just past 1500, so E6
  // gives 2200.
  EXPECT_EQ(worked(DesignKind::positive, 12, 0.5f, ripple).supply.reservoir.nominal_uf, 2200);
}

TEST(SupplyDesign, TheBridgeCarriesTheLoadWithMargin) {
  struct Case {
    double full_a;
    const char* bridge;
  };
  // Neighbouring currents sit on either side of a step: 1.2 A still takes the 1N4004, 1.21 A the
  // 1N5404. At 30 A the part is the same as at 15.01 A.
  const Case cases[] = {{1.2, "4 \u00d7 1N4004"}, {1.21, "4 \u00d7 1N5404"}, {3.6, "4 \u00d7 1N5404"}, {3.61, "GBU8G"},
                        {4.81, "KBPC2504"},       {15.01, "KBPC3504"},       {30, "KBPC3504"}};
  for (const Case& c : cases) {
    // Calls design_supply directly, with the other conditions fixed, so that full_a alone moves
    // the choice and can be set to a hundredth of an ampere.
    SupplyConditions conditions;
    conditions.need_v = 8;
    conditions.full_a = c.full_a;
    conditions.none_a = 0.008;
    EXPECT_EQ(design_supply(conditions).bridge->part, c.bridge) << c.full_a;
  }
}

// Every design the entry screens accept, over the bands of current, solves
// at all four points: the solver settles wherever the tables lead it.
TEST(SupplyDesign, EveryAcceptedDesignSolves) {
  const float currents[] = {1e-7f, 0.05f, 0.1f, 0.5f, 1, 1.5f, 2, 3, 5, 8, 11};
  for (const DesignKind kind : {DesignKind::positive, DesignKind::negative, DesignKind::adjustable}) {
    const std::vector<float> voltages = kind == DesignKind::positive   ? std::vector<float>{5, 9, 12, 15, 24}
                                        : kind == DesignKind::negative ? std::vector<float>{-5, -9, -12, -15, -24}
                                                                       : std::vector<float>{1.2f, 5, 12, 24, 37};
    for (const float vout : voltages) {
      for (float iload : currents) {
        // The negative kind is taken up to 16 A in place of 11. The loop variable is a copy, so
        // the list keeps its 11 for the next voltage.
        if (kind == DesignKind::negative && iload == 11) iload = 16;
        SCOPED_TRACE(std::to_string(vout) + " V " + std::to_string(iload) + " A");
        const DesignModel model = worked(kind, vout, iload);
        // The message is evaluated only when the check fails, which is when failure holds
        // something to dereference.
        EXPECT_FALSE(model.supply.failure) << *model.supply.failure;
        // Bounds the work as well as the result: a design that settles after more than 14 solves
        // fails here.
        EXPECT_LE(model.supply.solves, 14);
        for (const OperatingPoint& point : model.supply.points) EXPECT_TRUE(point.figures.feasible) << point.name;
      }
    }
  }
}

}  // namespace
}  // namespace qn
