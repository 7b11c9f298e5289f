// Designs simulated in ngspice at three mains levels, held against the hand
// model: whether the stage regulates at low mains, the input trough, and the
// regulator's share of a boosted load.
#include "netlist/design_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "netlist/reservoir_choice.h"
#include "stage_designs.h"

namespace qn {
namespace {

using namespace qn::testing;

struct SimulatedDesign {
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
  const SimulatedDesign cases[] = {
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
  for (const SimulatedDesign& c : cases) {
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


TEST(ReadMeasurements, TakesEachFigureFromTheStartOfItsLine) {
  const std::string output =
      "Circuit: * Quarnelis\n"
      "input_trough        =  1.446443e+01 at=  1.135877e-01\n"
      "input_peak          =  1.563294e+01 at=  8.579967e-02\n"
      "output_min          =  1.199950e+01 at=  8.002583e-02\n"
      "output_max          =  1.199951e+01 at=  8.008284e-02\n"
      "output_ripple       =  1.00000e-05\n"
      "regulator_current   =  4.999792e-01 from=  8.000000e-02 to=  1.200000e-01\n"
      "regulator_power     =  1.652055e+00 from=  8.000000e-02 to=  1.200000e-01\n"
      "pass_current is not measured: the words after a name are not a figure\n";
  const MeasurementReading plain = read_measurements(output, false);
  ASSERT_FALSE(plain.failure) << *plain.failure;
  EXPECT_DOUBLE_EQ(plain.figures.input_trough_v, 14.46443);
  EXPECT_DOUBLE_EQ(plain.figures.input_peak_v, 15.63294);
  EXPECT_DOUBLE_EQ(plain.figures.output_min_v, 11.9995);
  EXPECT_DOUBLE_EQ(plain.figures.output_max_v, 11.99951);
  EXPECT_DOUBLE_EQ(plain.figures.output_ripple_v, 1e-5);
  EXPECT_DOUBLE_EQ(plain.figures.regulator_a, 0.4999792);
  EXPECT_DOUBLE_EQ(plain.figures.regulator_w, 1.652055);
  EXPECT_FALSE(plain.figures.pass_a);

  // A boosted design needs Q1's figures too.
  const MeasurementReading boosted = read_measurements(output, true);
  ASSERT_TRUE(boosted.failure);
  EXPECT_EQ(*boosted.failure, "ngspice reported no pass_current");
  // A failed measurement prints no figure.
  const MeasurementReading failed = read_measurements("Error: measure  input_trough  :  failed\n", false);
  ASSERT_TRUE(failed.failure);
  EXPECT_EQ(*failed.failure, "ngspice reported no input_trough");
}

// The simulation fails a design that drops out at low mains or that runs a
// part above its rating at any mains level.
TEST(SimulationFailures, DropoutAtLowMainsAndCurrentsAboveARating) {
  const Assumptions assumptions;
  const DesignRecord record = minus_fifteen_three_amp();
  const DesignModel model = model_design(DesignKind::negative, record, assumptions);  // 7915 (1 A), 2N3055 (15 A)
  auto simulated = [](double low_output_v, double regulator_a, double pass_a, MainsLevel hot = MainsLevel::high) {
    DesignSimulation simulation;
    for (const MainsLevel level : {MainsLevel::low, MainsLevel::nominal, MainsLevel::high}) {
      StageMeasurements figures;
      figures.output_min_v = level == MainsLevel::low ? low_output_v : 15;
      figures.regulator_a = level == hot ? regulator_a : 0.5;
      figures.pass_a = level == hot ? pass_a : 1.0;
      simulation.levels.push_back({level, figures});
    }
    return simulation;
  };
  struct Verdict {
    const char* name;
    DesignSimulation simulation;
    std::vector<std::string> failures;
  };
  const Verdict cases[] = {
      {"within everything", simulated(14.85, 1.0, 15), {}},
      {"just below 99 %", simulated(14.849, 1.0, 15),
       {"the simulated output falls to 14.849 V at low mains: the stage drops out"}},
      {"regulator above its rating", simulated(15, 1.23, 2, MainsLevel::nominal),
       {"the simulated regulator current 1.23 A is above the 7915's rating of 1 A"}},
      {"collector above its rating", simulated(15, 0.9, 15.5),
       {"the simulated collector current 15.5 A is above the 2N3055's rating of 15 A"}},
  };
  for (const Verdict& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(simulation_failures(model, c.simulation), c.failures);
  }
  DesignSimulation not_run;
  not_run.failure = "ngspice was not found on the PATH (install the Debian package ngspice)";
  EXPECT_TRUE(simulation_failures(model, not_run).empty());
}

}  // namespace
}  // namespace qn
