/*
 * Holds the rectifier solver to stored ngspice results and to the rules a settled waveform must
 * obey. Circuits come either from the JSON cases, through circuit_of, or from small_supply, which
 * tests alter one figure at a time. Both feed solve_rectifier, and a test that reads the solved
 * point first asserts that failure is empty. Failure and infeasibility are separate answers: bad
 * figures give the first, a load the source cannot carry gives the second. The waveform test goes
 * one step further and passes the solved start voltage to rectifier_waveform.
 */
#include "design/rectifier_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

namespace qn {
namespace {

using Json = nlohmann::json;

// Rectifiers settled in ngspice, with the inputs it was given.
Json ngspice_cases() {
  std::ifstream file(QN_SOURCE_DIR "/tests/design/data/rectifier_cases.json");
  // A file that is missing or malformed makes parse throw, which fails the calling test instead of
  // leaving it without cases.
  return Json::parse(file);
}

// The diode models, ambient temperature and mains frequency are shared by the whole file and come
// from all; the remaining figures belong to the entry.
RectifierCircuit circuit_of(const Json& all, const Json& entry) {
  const Json& model = all["diode_models"][entry["diode"].get<std::string>()];
  const DiodeModel* library = find_diode_model("qn_" + entry["diode"].get<std::string>());
  // ASSERT_NE would not compile here, since it returns without a value and this function returns a
  // circuit. The check therefore records the failure and goes on, which is why library is tested
  // again before each use.
  EXPECT_NE(library, nullptr);
  // The cases were run with the library's own models: they must not have drifted apart.
  if (library) {
    EXPECT_DOUBLE_EQ(library->saturation_a, model["IS"].get<double>());
    EXPECT_DOUBLE_EQ(library->emission, model["N"].get<double>());
    EXPECT_DOUBLE_EQ(library->series_ohm, model["RS"].get<double>());
  }
  RectifierCircuit circuit;
  circuit.emf_peak_v = entry["peak_v"];
  circuit.source_ohm = entry["source_ohm"];
  // With the diode unknown the test has already failed; the first library model merely lets the
  // function return without following a null pointer.
  circuit.diode = diode_at(library ? *library : diode_models().front(), all["ambient_c"].get<double>());
  circuit.mains_hz = all["mains_hz"];
  circuit.capacitance_f = entry["capacitance_f"];
  circuit.load_a = entry["load_a"];
  return circuit;
}

TEST(RectifierSolver, MatchesNgspiceWithinTheTolerances) {
  const Json all = ngspice_cases();
  // Guards against a shortened or empty list, over which the loop would pass without comparing
  // anything.
  ASSERT_GE(all["cases"].size(), 11u);
  for (const Json& entry : all["cases"]) {
    SCOPED_TRACE(entry["name"].get<std::string>());
    const RectifierSolution solved = solve_rectifier(circuit_of(all, entry));
    ASSERT_FALSE(solved.failure) << *solved.failure;
    const RectifierPoint& point = solved.point;
    const Json& spice = entry["ngspice"];
    ASSERT_TRUE(point.feasible);
    EXPECT_NEAR(point.trough_v, spice["trough_v"].get<double>(), 0.010);
    EXPECT_NEAR(point.peak_v, spice["peak_v"].get<double>(), 0.010);
    EXPECT_NEAR(point.mean_v, spice["mean_v"].get<double>(), 0.010);
    const double rms = spice["secondary_rms_a"];
    // Voltages are held to an absolute 10 mV, but currents to a share of the reference, as they
    // scale with the load: 0.5 % for the RMS and 1.5 % for the peak.
    EXPECT_NEAR(*point.secondary_rms_a, rms, 0.005 * rms);
    const double diode_peak = spice["diode_peak_a"];
    EXPECT_NEAR(*point.diode_peak_a, diode_peak, 0.015 * diode_peak);
    EXPECT_NEAR(*point.conduction_deg, spice["conduction_deg"].get<double>(), 1.0);
    const double load = entry["load_a"];
    // The squares of the mean and of the ripple add up to the square of the RMS, and the mean is
    // the load: 5 A RMS at a 3 A load leaves 4 A of ripple. The tolerance is a share of the total
    // RMS, not of the ripple.
    EXPECT_NEAR(*point.ripple_rms_a, std::sqrt(rms * rms - load * load), 0.01 * rms);
    EXPECT_LE(solved.passes, 30);
  }
}

// The closed form screens candidates: it may be optimistic on the trough only
// by a little, and never below the solver on the RMS current.
TEST(RectifierSolver, ClosedFormStaysCloseToTheSolution) {
  const Json all = ngspice_cases();
  for (const Json& entry : all["cases"]) {
    SCOPED_TRACE(entry["name"].get<std::string>());
    const RectifierCircuit circuit = circuit_of(all, entry);
    const RectifierEstimate estimate = estimate_rectifier(circuit);
    const RectifierSolution solved = solve_rectifier(circuit);
    ASSERT_TRUE(estimate.feasible);
    ASSERT_FALSE(solved.failure);
    EXPECT_GE(estimate.trough_v, solved.point.trough_v - 0.1);
    EXPECT_LE(estimate.trough_v, solved.point.trough_v + 1.0);
    EXPECT_GE(estimate.secondary_rms_a, *solved.point.secondary_rms_a * 0.999);
  }
}

// Leaves mains_hz at the struct's default, which the waveform test relies on being 50 Hz: it
// expects a half period of 0.01 s.
RectifierCircuit small_supply() {
  RectifierCircuit circuit;
  circuit.emf_peak_v = 18;
  circuit.source_ohm = 3;
  circuit.diode = diode_at(*find_diode_model("qn_1N4004"), 40);
  circuit.capacitance_f = 3300e-6;
  circuit.load_a = 0.5;
  return circuit;
}

TEST(RectifierSolver, ASourceThatCannotCarryTheLoadIsInfeasible) {
  RectifierCircuit circuit = small_supply();
  circuit.load_a = 5;  // 18 V behind 3 Ω averages well under 5 A
  const RectifierSolution solved = solve_rectifier(circuit);
  ASSERT_FALSE(solved.failure);
  EXPECT_FALSE(solved.point.feasible);
  // An infeasible circuit is a valid answer, so failure stays empty; the trough is then 0 and the
  // RMS current has no value, so it must not be dereferenced.
  EXPECT_EQ(solved.point.trough_v, 0);
  EXPECT_FALSE(solved.point.secondary_rms_a);
}

TEST(RectifierSolver, FiguresOutOfRangeAreAFailureNotANumber) {
  // The unary plus turns each lambda into a plain function pointer. Without it the three would
  // have different types and the braced list could not be deduced.
  for (const auto& change :
       {+[](RectifierCircuit& c) { c.capacitance_f = 0; }, +[](RectifierCircuit& c) { c.emf_peak_v = std::nan(""); },
        +[](RectifierCircuit& c) { c.load_a = -1; }}) {
    RectifierCircuit circuit = small_supply();
    change(circuit);
    const RectifierSolution solved = solve_rectifier(circuit);
    ASSERT_TRUE(solved.failure);
  }
}

// A lighter load leaves the reservoir higher and the ripple smaller; the
// period balances its charge whatever the load.
TEST(RectifierSolver, LighterLoadRaisesTheTroughAndNarrowsTheRipple) {
  RectifierCircuit circuit = small_supply();
  // These starting bounds let the first load pass; after that each load is compared with the one
  // before it, so the list has to run from heaviest to lightest.
  double trough = 0;
  double ripple = 1e9;
  for (const double load : {1.0, 0.5, 0.1, 0.01}) {
    circuit.load_a = load;
    const RectifierSolution solved = solve_rectifier(circuit);
    ASSERT_FALSE(solved.failure);
    EXPECT_GT(solved.point.trough_v, trough) << load;
    EXPECT_LT(solved.point.peak_v - solved.point.trough_v, ripple) << load;
    EXPECT_LT(solved.point.peak_v, circuit.emf_peak_v);
    trough = solved.point.trough_v;
    ripple = solved.point.peak_v - solved.point.trough_v;
  }
}

// The settled waveform repeats every half period: it ends where it began,
// spans the trough to the peak, and carries the load on average.
TEST(RectifierSolver, TheSettledWaveformRepeats) {
  const RectifierCircuit circuit = small_supply();
  const RectifierSolution solved = solve_rectifier(circuit);
  ASSERT_FALSE(solved.failure);
  // Only the solved start voltage makes the half period close on itself; from another one the last
  // sample would not return to the first.
  const std::vector<WaveSample> wave = rectifier_waveform(circuit, solved.point.start_v);
  ASSERT_GE(wave.size(), 100u);
  EXPECT_EQ(wave.front().time_s, 0);
  EXPECT_NEAR(wave.back().time_s, 0.01, 1e-12);
  EXPECT_NEAR(wave.back().reservoir_v, wave.front().reservoir_v, 1e-6);
  double lowest = wave.front().reservoir_v;
  double highest = lowest;
  double charge = 0;
  for (std::size_t k = 1; k < wave.size(); ++k) {
    // The small allowance lets two samples share the same instant, but time may not run backwards.
    EXPECT_GT(wave[k].time_s, wave[k - 1].time_s - 1e-15);
    lowest = std::min(lowest, wave[k].reservoir_v);
    highest = std::max(highest, wave[k].reservoir_v);
    // Trapezoidal sum of current over time. The reservoir ends at the voltage it began with, so it
    // keeps no net charge and the whole sum goes to the load: 0.5 A over 0.01 s is 5 mC, and
    // dividing by 0.01 gives back 0.5 A.
    charge += (wave[k].current_a + wave[k - 1].current_a) / 2 * (wave[k].time_s - wave[k - 1].time_s);
  }
  EXPECT_NEAR(lowest, solved.point.trough_v, 0.01);
  EXPECT_NEAR(highest, solved.point.peak_v, 0.01);
  EXPECT_NEAR(charge / 0.01, circuit.load_a, 1e-3 * circuit.load_a);
}

}  // namespace
}  // namespace qn
