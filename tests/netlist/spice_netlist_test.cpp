// The netlist of a designed stage: the parts where the schematic draws them,
// the conditions as parameters, and models for every part the tables choose.
#include "netlist/spice_netlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netlist/design_simulation.h"
#include "netlist/device_models.h"
#include "stage_designs.h"

namespace qn {
namespace {

using namespace qn::testing;

bool has_line(const std::string& netlist, const std::string& line) {
  return ("\n" + netlist).find("\n" + line + "\n") != std::string::npos;
}

TEST(SpiceNetlist, DrawsEachStageNodeForNode) {
  struct Case {
    const char* name;
    DesignRecord record;
    MainsLevel level;
    std::vector<std::string> lines;
    std::vector<std::string> absent;  // the start of lines that must not be there
  };
  const Case cases[] = {
      {"12 V 0.5 A positive",
       twelve_volt_half_amp(),
       MainsLevel::nominal,
       {".param mains_level=0 mains_tolerance=0.1 mains_hz=50", ".param load_current=0.5 vout=12 ambient=40",
        ".param reservoir_nominal=0.0047 reservoir_tolerance=0.2 reservoir_level=0",
        ".param reservoir={reservoir_nominal*(1+reservoir_level*reservoir_tolerance)}",
        // The bridge is its own part, not the design's D1 and D2.
        "Dbr1 sec_a input qn_1N4004", "Dbr2 sec_b input qn_1N4004", "Dbr3 0 sec_a qn_1N4004", "Dbr4 0 sec_b qn_1N4004",
        // D1 across the regulator from output to input, D2 from ground to the output.
        "D1 out input qn_1N4001", "D2 0 out qn_1N4001", "C1 input 0 0.1u", "C2 out 0 0.1u",
        "XIC1 ic1_in ic1_out 0 qn_78xx vout={vout} dropout=2 iq=0.008", "Rload out 0 {vout/load_current}"},
       {"XQ1", "R3", ".param q1_hfe", ".param pot_ohm"}},
      {"-15 V 3 A negative with 2N3055",
       minus_fifteen_three_amp(),
       MainsLevel::low,
       {".param mains_level=-1 mains_tolerance=0.1 mains_hz=50", ".param load_current=3 vout=15 ambient=40",
        // At low mains the reservoir is at the low end of its tolerance.
        ".param reservoir_nominal=0.022 reservoir_tolerance=0.2 reservoir_level=-1",
        // The bridge's positive end is grounded; every blocking diode is turned round.
        "Dbr1 sec_a 0 qn_1N5404", "Dbr3 input sec_a qn_1N5404", "R1 input reg_in 0.6",
        "XQ1 q1_c q1_b input qn_2N3055 hfe={q1_hfe}", ".param q1_hfe=20", "D1 reg_in 0 qn_1N5400", "D2 out 0 qn_1N5400",
        "C1 reg_in 0 0.1u", "XIC1 ic1_in ic1_out 0 qn_79xx vout={vout} dropout=2 iq=0.008",
        "Bp_input p_input 0 V=-v(input)"},
       {"D1 out", "D1 input"}},
      {"9 V 2 A adjustable with 2N3791",
       nine_volt_two_amp(),
       MainsLevel::high,
       {".param mains_level=1 mains_tolerance=0.1 mains_hz=50",
        ".param reservoir_nominal=0.022 reservoir_tolerance=0.2 reservoir_level=0",
        // R2 for 9 V with the adjustment pin's 50 uA through it: 7.75 V / 5.2583 mA.
        ".param pot_ohm=2000 r2_setting=1473.8510301109352", "R3 input reg_in 0.6",
        "XQ1 q1_c q1_b input qn_2N3791 hfe={q1_hfe}", ".param q1_hfe=50", "D1 0 reg_in qn_1N5400",
        "XIC1 ic1_in ic1_out ic1_adj qn_LM317 dropout=2.5 iq=0", "R1 out adj 240",
        "R2 adj 0 {max(1m, min(r2_setting, pot_ohm))}", "D2 0 out qn_1N5400"},
       {"R1 input"}},
      {"5 V 10 A positive with two 2N3791s",
       fixed_record(5, 10, {8, 12}, "78T05", "1N5400", "2x2N3791"),
       MainsLevel::low,
       {"* Quarnelis: 5 V 10 A fixed positive regulator stage (78T05 with two 2N3791s in parallel)",
        // Each emitter through its resistor to the input; both bases on the regulator's input.
        ".param emitter_ohm=0.082 q2_vbe_spread=0.06", "R1 input reg_in 0.6",
        "XQ1 q1_c q1_b q1_e qn_2N3791 hfe={q1_hfe}", "RE1 q1_e input {emitter_ohm}",
        "XQ2 q2_c q2_b q2_e qn_2N3791 hfe={q1_hfe}", "RE2 q2_e input {emitter_ohm}", "Vm_q1_b reg_in q1_b 0",
        "Vm_q2_b reg_in q2_s 0", "Vm_q2_c out q2_c 0",
        // A PNP turns on harder with its base lower.
        "Vq2_spread q2_s q2_b {q2_vbe_spread}", "Bp_q_share p_q_share 0 V=max(abs(i(Vm_q1_c)),abs(i(Vm_q2_c)))",
        ".meas tran pass_share_current AVG v(p_q_share) FROM=0.02 TO=0.06"},
       {"XQ1 q1_c q1_b input"}},
      {"-15 V 8 A negative with two 2N3055s",
       fixed_record(-15, 8, {-18, -24}, "7915", "1N5400", "2x2N3055"),
       MainsLevel::nominal,
       {".param emitter_ohm=0.1 q2_vbe_spread=0.06", "XQ2 q2_c q2_b q2_e qn_2N3055 hfe={q1_hfe}",
        "RE2 q2_e input {emitter_ohm}", "Vq2_spread q2_b q2_s {q2_vbe_spread}", "D1 reg_in 0 qn_1N5400"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Assumptions assumptions;
    const std::string netlist =
        spice_netlist(model_design(c.record, assumptions), c.record, assumptions, {.level = c.level});
    EXPECT_TRUE(netlist.starts_with("* Quarnelis: "));  // the first line is the title
    EXPECT_TRUE(netlist.ends_with("\n.end\n"));
    for (const std::string& line : c.lines) EXPECT_TRUE(has_line(netlist, line)) << line << "\n" << netlist;
    for (const std::string& start : c.absent) {
      EXPECT_EQ(("\n" + netlist).find("\n" + start), std::string::npos) << start;
    }
  }
}

// Two in parallel, simulated as the search suggests them for 5 V 10 A: the
// stage regulates at low mains, Q2 (its VBE 60 mV lower) carries the larger
// share, and that share stays within the ±10 % the emitter resistors are
// chosen for, so within what the checks graded.
TEST(SpiceNetlist, TwoInParallelShareTheLoadAsTheModelSays) {
  DesignRecord record = fixed_record(5, 10, {8, 12}, "78T05", "1N5400", "2x2N3791");
  const Assumptions assumptions;
  SupplyOptions supply;
  supply.bridge = find_bridge("KBPC2504");
  const DesignModel model = model_design(record, assumptions, supply);
  ASSERT_EQ(overall_verdict(check_design(model, record, assumptions)), CheckStatus::pass);
  const DesignSimulation simulation = simulate_design(model, record, assumptions, {});
  ASSERT_FALSE(simulation.failure) << *simulation.failure;
  for (const LevelSimulation& level : simulation.levels) {
    SCOPED_TRACE(std::string(mains_level_name(level.level)) + " mains");
    const StageMeasurements& m = level.figures;
    EXPECT_EQ(output_fall(model, m), OutputFall::none) << m.output_min_v;
    ASSERT_TRUE(m.pass_a && m.pass_share_a);
    EXPECT_NEAR(m.regulator_a + *m.pass_a, model.iload, 0.02 * model.iload);
    EXPECT_GT(*m.pass_share_a, 0.5 * *m.pass_a * 1.02);  // the spread shows
    EXPECT_LE(*m.pass_share_a, 0.5 * *m.pass_a * (1 + share_spread));
    EXPECT_LE(*m.pass_share_a, model.collector_a);
    // The sense resistor holds VBE and the emitter drop: the regulator carries more than the turn-on current.
    EXPECT_NEAR(m.regulator_a, model.regulator_a, 0.1 * model.regulator_a);
  }
  // The checks grade the simulated share as the model's, and still pass.
  const auto checks = check_design(model, record, assumptions, simulated_currents(simulation));
  EXPECT_EQ(overall_verdict(checks), CheckStatus::pass);
}

// The supply in the netlist is the one designed: its transformer as EMF and
// resistance, and the reservoir started where the solver settles it.
TEST(SpiceNetlist, CarriesTheDesignedSupplyAndItsSolvedStart) {
  const DesignRecord record = twelve_volt_half_amp();
  const Assumptions assumptions;
  const DesignModel model = model_design(record, assumptions);
  const auto value_of = [](const std::string& netlist, const std::string& name) {
    const std::size_t at = netlist.find(name + "=");
    EXPECT_NE(at, std::string::npos) << name;
    return std::stod(netlist.substr(at + name.size() + 1));
  };
  const struct {
    MainsLevel level;
    PointName point;
  } levels[] = {{MainsLevel::low, PointName::low_full},
                {MainsLevel::nominal, PointName::nominal_full},
                {MainsLevel::high, PointName::high_full}};
  for (const auto& [level, point] : levels) {
    const std::string netlist = spice_netlist(model, record, assumptions, {.level = level});
    EXPECT_DOUBLE_EQ(value_of(netlist, "secondary_emf"), model.supply.transformer.emf_v);
    EXPECT_DOUBLE_EQ(value_of(netlist, "source_ohm"), model.supply.transformer.source_ohm);
    EXPECT_DOUBLE_EQ(value_of(netlist, "reservoir_start"), model.supply.point(point).figures.start_v);
  }
  // To run on, the run starts where the last ended, below ground for a negative stage.
  const DesignRecord negative = minus_fifteen_three_amp();
  const std::string run_on = spice_netlist(model_design(negative, assumptions), negative, assumptions,
                                           {.level = MainsLevel::low, .reservoir_start_v = 18.5});
  EXPECT_TRUE(has_line(run_on, ".param reservoir_start=-18.5"));
}

// Every regulator family regulates at its part's voltage, so the family
// subcircuits pass the part's figures on; a light load keeps every one
// within its headroom.
TEST(SpiceNetlist, EveryRegulatorFamilyRegulatesAtItsVoltage) {
  struct Case {
    DesignRecord record;
  };
  const Case cases[] = {
      {fixed_record(5, 0.05f, {9, 12}, "78L05", "1N4001")},
      {fixed_record(-12, 0.05f, {-15, -18}, "79L12", "1N4001")},
      {fixed_record(9, 0.5f, {12, 15}, "7809", "1N4001")},
      {fixed_record(-24, 0.5f, {-28, -30}, "7924", "1N4001")},
      {fixed_record(24, 1.5f, {28, 30}, "78S24", "1N5400")},
      {fixed_record(15, 2, {18, 24}, "78T15", "1N5400")},
      {fixed_record(12, 3, {15, 18}, "78H12", "1N5400")},
      {adjustable_record(5, 0.05f, "LM317LZ", "1N4001", 720, 1000, false)},
      {fixed_record(12, 0.3f, {15, 18}, "78M12", "1N4001")},
      {fixed_record(-15, 0.3f, {-18, -24}, "79M15", "1N4001")},
      {adjustable_record(9, 2.5f, "LM350T", "1N5400", 1488, 2000, false)},
      {adjustable_record(12, 4, "LM338K", "1N5400", 2064, 5000, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.regulator_part);
    const Assumptions assumptions;
    const DesignModel model = model_design(c.record, assumptions);
    const SimulatorRun run = run_simulator(spice_netlist(model, c.record, assumptions), {});
    ASSERT_FALSE(run.failure) << *run.failure;
    const MeasurementReading reading = read_measurements(run.output, model.boosted);
    ASSERT_FALSE(reading.failure) << *reading.failure;
    // R2 is set for the adjustable output with the adjustment pin's current.
    const double expected = model.vout;
    EXPECT_NEAR(reading.figures.output_min_v, expected, 0.005 * expected);
    EXPECT_NEAR(reading.figures.output_max_v, expected, 0.005 * expected);
  }
}

}  // namespace
}  // namespace qn
