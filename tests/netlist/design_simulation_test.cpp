// Designs simulated in ngspice at three mains levels, held against the solved
// supply: the input trough where the stage regulates, and no design the
// checks let through dropping out at low mains.
#include "netlist/design_simulation.h"
#include "design/lm317.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "stage_designs.h"
#include "support/designed_record.h"
#include "support/temporary_directory.h"

namespace qn {
namespace {

using namespace qn::testing;

DesignRecord from_tables(DesignKind kind, float vout, float iload) {
  return testing::designed_record(kind, vout, iload);
}

PointName solved_point(MainsLevel level) {
  switch (level) {
    case MainsLevel::low: return PointName::low_full;
    case MainsLevel::nominal: return PointName::nominal_full;
    case MainsLevel::high: return PointName::high_full;
  }
  return PointName::nominal_full;
}

struct SimulatedDesign {
  DesignKind kind;
  float vout;
  float iload;
  OutputFall low_mains;  // how the output fares at low mains
};

// The kinds and the current bands, 0.05 A to 16 A, each as the tables design it.
TEST(DesignSimulation, NgspiceAgreesWithTheSolvedSupply) {
  using enum DesignKind;
  const SimulatedDesign cases[] = {
      {positive, 12, 0.05f, OutputFall::none},
      {positive, 5, 0.1f, OutputFall::none},
      {positive, 12, 0.5f, OutputFall::none},
      {positive, 9, 1, OutputFall::none},
      {positive, 24, 2, OutputFall::none},
      {positive, 12, 5, OutputFall::none},
      {positive, 15, 6, OutputFall::none},
      {negative, -5, 0.1f, OutputFall::none},
      {negative, -15, 3, OutputFall::none},
      {negative, -15, 16, OutputFall::current_limit},
      {adjustable, 9, 2, OutputFall::none},
      {adjustable, 30, 1, OutputFall::none},
      {adjustable, 3.3f, 0.08f, OutputFall::none},
      // 2.75 A asked of a 1 A 7805 behind a 2N3791 whose gain has fallen: it limits at 2.2 A.
      {positive, 5, 11, OutputFall::current_limit},
  };
  for (const SimulatedDesign& c : cases) {
    SCOPED_TRACE(std::to_string(c.vout) + " V " + std::to_string(c.iload) + " A");
    const Assumptions assumptions;
    const DesignRecord record = from_tables(c.kind, c.vout, c.iload);
    const DesignModel model = model_design(record, assumptions);
    const DesignSimulation simulation = simulate_design(model, record, assumptions, {});
    ASSERT_FALSE(simulation.failure) << *simulation.failure;
    ASSERT_EQ(simulation.levels.size(), 3u);
    for (const LevelSimulation& level : simulation.levels) {
      SCOPED_TRACE(std::string(mains_level_name(level.level)) + " mains");
      EXPECT_LE(std::fabs(level.figures.first_trough_v - level.figures.last_trough_v), settled_trough_v);
      if (output_fall(model, level.figures) != OutputFall::none) continue;
      const RectifierPoint& solved = model.supply.point(solved_point(level.level)).figures;
      EXPECT_NEAR(level.figures.input_trough_v, solved.trough_v, 0.050);
      EXPECT_NEAR(level.figures.input_peak_v, solved.peak_v, 0.050);
      // Regulating, the regulator and Q1 pass the whole load.
      EXPECT_NEAR(level.figures.regulator_a + level.figures.pass_a.value_or(0),
                  model.iload + (c.kind == DesignKind::adjustable ? lm317_vref_typical / lm317_r1_ohms : 0),
                  0.02 * model.iload + 0.002);
    }
    const StageMeasurements& low = *simulation.at(MainsLevel::low);
    EXPECT_EQ(output_fall(model, low), c.low_mains) << low.output_min_v;
    // What the checks pass or only warn on stays up at low mains.
    const auto checks = check_design(model, record, assumptions, simulated_currents(simulation));
    if (overall_verdict(checks) != CheckStatus::fail) {
      EXPECT_EQ(output_fall(model, low), OutputFall::none);
    }
  }
}

TEST(ReadMeasurements, TakesEachFigureFromTheStartOfItsLine) {
  const std::string output =
      "Circuit: * Quarnelis\n"
      "input_trough        =  1.446443e+01 at=  1.135877e-01\n"
      "input_trough_first  =  1.446443e+01 at=  1.135877e-01\n"
      "input_trough_last   =  1.446447e+01 at=  1.135877e-01\n"
      "reservoir_end       =  1.500001e+01\n"
      "regulator_headroom  =  2.46e+00 at=  8.0e-02\n"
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
  EXPECT_DOUBLE_EQ(plain.figures.first_trough_v, 14.46443);
  EXPECT_DOUBLE_EQ(plain.figures.last_trough_v, 14.46447);
  EXPECT_DOUBLE_EQ(plain.figures.reservoir_end_v, 15.00001);
  EXPECT_DOUBLE_EQ(plain.figures.regulator_headroom_v, 2.46);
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

// A measurement that came to no number fails the reading, named with what
// ngspice printed: a verdict drawn from it would mean nothing.
TEST(ReadMeasurements, AFigureThatIsNoFiniteNumberIsAFailure) {
  struct Case {
    const char* printed;
    const char* failure;
  };
  const Case cases[] = {
      {"input_trough = nan\n", "ngspice reported input_trough as nan"},
      {"input_trough = -nan\n", "ngspice reported input_trough as -nan"},
      {"input_trough = inf\n", "ngspice reported input_trough as inf"},
      {"input_trough = -inf\n", "ngspice reported input_trough as -inf"},
      {"input_trough = 1e999\n", "ngspice reported input_trough as 1e999"},
      {"input_trough = 14.4\nregulator_power = nan at= 0.1\n", "ngspice reported regulator_power as nan"},
  };
  const std::string rest =
      "input_trough_first = 14\ninput_trough_last = 14\nreservoir_end = 15\nregulator_headroom = 2\n"
      "input_peak = 15\noutput_min = 12\noutput_max = 12\noutput_ripple = 0\nregulator_current = 0.5\n"
      "regulator_power = 1.6\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printed);
    // The bad figure comes first, so it is the one read for its name.
    const MeasurementReading reading = read_measurements(c.printed + rest, false);
    ASSERT_TRUE(reading.failure);
    EXPECT_EQ(*reading.failure, c.failure);
  }
  const MeasurementReading good = read_measurements("input_trough = 14.4\n" + rest, false);
  EXPECT_FALSE(good.failure) << *good.failure;
}

// A stand-in simulator that prints each level's figures where its deck asks
// for them; `last` is the trough of the last measured cycle, given the start.
void write_fake_simulator(const std::filesystem::path& program, const std::filesystem::path& runs,
                          const std::string& last) {
  std::ofstream(program) << "#!/bin/sh\necho run >> '" << runs.string()
                         << "'\n"
                            "awk '/^\\.param reservoir_start=|^alterparam reservoir_start=/ { split($0, a, \"=\"); "
                            "start = a[2] }\n"
                            "/^echo qn_level/ { print \"qn_level \" $3; "
                            "print \"input_trough = 15.2\"; print \"input_trough_first = 15.25\"; "
                            "print \"input_trough_last = \" ("
                         << last
                         << "); print \"reservoir_end = 15.25\"; print \"regulator_headroom = 3\"; "
                            "print \"input_peak = 16\"; print \"output_min = 12\"; print \"output_max = 12\"; "
                            "print \"output_ripple = 0\"; print \"regulator_current = 0.5\"; "
                            "print \"regulator_power = 2\" }' \"$3\"\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

int lines_in(const std::filesystem::path& file) {
  std::ifstream logged(file);
  int count = 0;
  for (std::string line; std::getline(logged, line);) ++count;
  return count;
}

// The levels run together in one simulator run; those still moving run on
// together from where they ended, until their two windows agree.
TEST(DesignSimulation, RunsOnUntilTheReservoirHasSettled) {
  const TemporaryDirectory scratch;
  const std::filesystem::path program = scratch.path() / "ngspice";
  const std::filesystem::path runs = scratch.path() / "runs";
  const DesignRecord record = twelve_volt_half_amp();
  const Assumptions assumptions;
  const DesignModel model = model_design(record, assumptions);

  // Settled wherever a run starts at 15.25 V, where the last one left it.
  write_fake_simulator(program, runs, "start == 15.25 ? 15.25 : 15.2");
  const DesignSimulation simulation = simulate_design(model, record, assumptions, {.program = program.string()});
  ASSERT_FALSE(simulation.failure) << *simulation.failure;
  for (const LevelSimulation& level : simulation.levels) {
    EXPECT_EQ(level.runs, 2);
    EXPECT_EQ(level.cycles, 6);
  }
  EXPECT_EQ(lines_in(runs), 2);

  // One that never settles is a failure that says so.
  write_fake_simulator(program, runs, "15.5");
  const DesignSimulation restless = simulate_design(model, record, assumptions, {.program = program.string()});
  ASSERT_TRUE(restless.failure);
  EXPECT_EQ(*restless.failure, "the reservoir had not settled after 24 cycles at low mains");
}

TEST(SpiceLevelsDeck, RunsEachLevelWithItsOwnConditions) {
  const DesignRecord record = minus_fifteen_three_amp();
  const Assumptions assumptions;
  const DesignModel model = model_design(record, assumptions);
  const std::string deck = spice_levels_deck(
      model, record, assumptions, {{.level = MainsLevel::low}, {.level = MainsLevel::high, .reservoir_start_v = 23.5}});
  EXPECT_TRUE(deck.starts_with(spice_netlist(model, record, assumptions, {.level = MainsLevel::low}).substr(0, 400)));
  const std::string control = deck.substr(deck.find("\n.control\n"));
  EXPECT_EQ(control,
            "\n.control\necho qn_level low\nrun\nalterparam mains_level=1\nalterparam reservoir_level=0\n"
            "alterparam reservoir_start=-23.5\nreset\necho qn_level high\nrun\nquit\n.endc\n.end\n");
}

// The simulation fails a design whose output falls, and says why: dropout
// when the regulator is down to its dropout voltage, else its current limit.
TEST(SimulationFailures, DropoutOrCurrentLimit) {
  const Assumptions assumptions;
  const DesignRecord record = minus_fifteen_three_amp();
  const DesignModel model = model_design(record, assumptions);  // 7915, 2 V dropout
  auto simulated = [](double low_output_v, double headroom_v, MainsLevel level_falling = MainsLevel::low) {
    DesignSimulation simulation;
    for (const MainsLevel level : {MainsLevel::low, MainsLevel::nominal, MainsLevel::high}) {
      StageMeasurements figures;
      figures.output_min_v = level == level_falling ? low_output_v : 15;
      figures.regulator_headroom_v = level == level_falling ? headroom_v : 5;
      figures.input_trough_v = 16.5;
      figures.regulator_a = 2.2;
      simulation.levels.push_back({level, figures, 3, 1});
    }
    return simulation;
  };
  struct Verdict {
    const char* name;
    DesignSimulation simulation;
    std::vector<std::string> failures;
  };
  const Verdict cases[] = {
      {"within 1 %", simulated(14.85, 2.0), {}},
      {"just below 99 % at dropout",
       simulated(14.849, 2.0),
       {"the simulated output falls to 14.8 V at low mains: the input falls to 16.5 V and the stage drops out"}},
      {"current limit",
       simulated(10, 6.5, MainsLevel::high),
       {"the simulated output falls to 10.0 V at high mains: the 7915 current-limits at 2.20 A"}},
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
