// Designs simulated in ngspice at three mains levels, held against the hand
// model: whether the stage regulates at low mains, the input trough, and the
// regulator's share of a boosted load.
#include "netlist/design_simulation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "netlist/reservoir_choice.h"
#include "stage_designs.h"

namespace qn {
namespace {

using namespace qn::testing;

struct Case {
  const char* name;
  DesignKind kind;
  DesignRecord record;
  double mains_tolerance;
  bool regulates;           // at low mains, within 1 % of Vout
  bool fails;               // the simulation fails the design: dropout or a current above a rating
  double trough_within_v;   // of the hand model's trough for the reservoir in the netlist
  bool current_share;       // a boosted design's regulator current within 10 % of the hand model's
};

// The hand model takes the loaded peak as the no-load peak with 1 V a bridge
// diode. At the charging peaks of a large reservoir the diodes (at their
// maximum forward voltage) and the winding drop more, so the simulated trough
// lies below the model's the more current the design draws; at 0.1 A they
// drop less and it lies above. The widths below are how far apart they are.
TEST(DesignSimulation, HoldsTheDesignsAgainstTheHandModel) {
  const Case cases[] = {
      {"12 V 0.5 A 7812", DesignKind::positive, twelve_volt_half_amp(), 0.10, true, false, 0.5, false},
      // Regulates with 0.3 V of headroom; the regulator carries 1.23 A of its rated 1 A.
      {"-15 V 3 A 7915 + 2N3055", DesignKind::negative, minus_fifteen_three_amp(), 0.10, true, true, 0.75, true},
      // Headroom and reservoir pass by the hand model, but the bridge's drop at
      // 10 A charging peaks takes the trough 0.5 V below what the regulator needs.
      {"9 V 2 A LM317T + 2N3791", DesignKind::adjustable, nine_volt_two_amp(), 0.10, false, true, 1.0, true},
      {"15 V 6 A 7815 + 2N3791", DesignKind::positive,
       fixed_record(15, 6, "18 to 24vdc", "7815", "1N5400", "2N3791"), 0.10, false, true, 2.0, true},
      // Reservoir warns (0.3 V of ripple allowed): 0.1 F, whose charging peaks cost 2 V.
      {"24 V 3 A 7824 + 2N3791", DesignKind::positive,
       fixed_record(24, 3, "28 to 30vdc", "7824", "1N5400", "2N3791"), 0.10, false, true, 2.5, true},
      // Reservoir fails (no ripple left at -25 % mains): the 1 V reservoir, and dropout.
      {"12 V 0.5 A 7812, mains 25 %", DesignKind::positive, twelve_volt_half_amp(), 0.25, false, true, 1.0, false},
      {"-5 V 0.1 A 79L05", DesignKind::negative, fixed_record(-5, 0.1f, "-9 to -12vdc", "79L05", "1N4001"), 0.10,
       true, false, 1.0, false},
      // 2.76 A asked of a 1 A regulator: it limits at 2.2 A and the output collapses.
      {"5 V 11 A 7805 + 2N3791", DesignKind::positive, fixed_record(5, 11, "9 to 12vdc", "7805", "1N5400", "2N3791"),
       0.10, false, true, 2.0, false},
      {"12 V 1 A LM317T", DesignKind::adjustable, adjustable_record(12, 1, "LM317T", "1N4001", 2064, 5000, false),
       0.10, false, true, 1.0, false},
      // Reservoir fails: 30 V needs more than the 36 V input less 10 % gives.
      {"30 V 1 A LM317T", DesignKind::adjustable, adjustable_record(30, 1, "LM317T", "1N4001", 5520, 10000, false),
       0.10, false, true, 1.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Assumptions assumptions;
    assumptions.mains_tolerance = c.mains_tolerance;
    const DesignModel model = model_design(c.kind, c.record, assumptions);
    const DesignSimulation simulation = simulate_design(model, c.record, assumptions, {});
    ASSERT_FALSE(simulation.failure) << *simulation.failure;
    ASSERT_EQ(simulation.levels.size(), 3u);
    const StageMeasurements& low = *simulation.at(MainsLevel::low);
    const StageMeasurements& high = *simulation.at(MainsLevel::high);

    const double farads = choose_reservoir(model, assumptions).farads;
    const double model_trough =
        model.vhi * (1 - assumptions.mains_tolerance) - model.iload / (2 * assumptions.mains_hz * farads);
    EXPECT_NEAR(low.input_trough_v, model_trough, c.trough_within_v);
    EXPECT_GT(high.input_trough_v, low.input_trough_v);
    EXPECT_EQ(low.output_min_v >= regulation_fraction * model.vout, c.regulates) << low.output_min_v;
    EXPECT_EQ(!simulation_failures(model, simulation).empty(), c.fails);
    if (c.current_share) {
      EXPECT_NEAR(low.regulator_a, model.regulator_a, 0.10 * model.regulator_a);
    }
    if (c.regulates) {
      // Regulating, the regulator passes the whole load (less Q1's share) and its ripple is small.
      EXPECT_NEAR(low.regulator_a + low.pass_a.value_or(0), model.iload, 0.02 * model.iload + 0.01);
      EXPECT_LT(low.output_ripple_v, 0.01 * model.vout);
    }
  }
}

}  // namespace
}  // namespace qn
