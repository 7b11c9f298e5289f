// What the netlist and the simulation cost, each against a baseline run here:
// writing a netlist against making the design and its checks, and simulating
// a design at three mains levels against one run of a bare bridge rectifier,
// reservoir and load for the 12 V 0.5 A design (plain diodes, the same cycles).
#include <benchmark/benchmark.h>

#include "bench_designs.h"
#include "design/design_checks.h"
#include "netlist/design_simulation.h"
#include "netlist/simulator_run.h"
#include "netlist/spice_netlist.h"

namespace {

// The 12 V 0.5 A design's secondary, bridge, 2273 uF and 24 ohm, with ngspice's
// default diode, over the cycles a netlist of ours simulates.
constexpr const char* bare_rectifier =
    "bare rectifier and reservoir\n"
    "Vsec a r SIN(0 20 50)\nRsec r b 0.05\nRfloat b 0 1meg\n"
    "D1 a p dplain\nD2 b p dplain\nD3 0 a dplain\nD4 0 b dplain\n"
    "C1 p 0 2273u\nRload p 0 24\n.model dplain D\n"
    ".tran 1e-4 0.16 0 1e-4 uic\n.meas tran trough MIN v(p) FROM=0.12 TO=0.16\n.end\n";

void BM_DesignAndChecks(benchmark::State& state) {
  const qn::Assumptions assumptions;
  const qn::DesignRecord record = designed_fixed_positive(12, 0.5f);
  for (auto _ : state) {
    const qn::DesignModel model = qn::model_design(qn::DesignKind::positive, record, assumptions);
    benchmark::DoNotOptimize(qn::check_design(model, record, assumptions));
  }
}
BENCHMARK(BM_DesignAndChecks)->Unit(benchmark::kMicrosecond);

void BM_DesignChecksAndNetlist(benchmark::State& state) {
  const qn::Assumptions assumptions;
  const qn::DesignRecord record = designed_fixed_positive(12, 0.5f);
  for (auto _ : state) {
    const qn::DesignModel model = qn::model_design(qn::DesignKind::positive, record, assumptions);
    benchmark::DoNotOptimize(qn::check_design(model, record, assumptions));
    benchmark::DoNotOptimize(qn::spice_netlist(model, record, assumptions));
  }
}
BENCHMARK(BM_DesignChecksAndNetlist)->Unit(benchmark::kMicrosecond);

void BM_BareRectifierOneRun(benchmark::State& state) {
  for (auto _ : state) {
    const qn::SimulatorRun run = qn::run_simulator(bare_rectifier, {});
    if (run.failure) state.SkipWithError(run.failure->c_str());
  }
}
BENCHMARK(BM_BareRectifierOneRun)->Unit(benchmark::kMillisecond)->UseRealTime();

void simulate(benchmark::State& state, qn::DesignKind kind, const qn::DesignRecord& record) {
  const qn::Assumptions assumptions;
  const qn::DesignModel model = qn::model_design(kind, record, assumptions);
  for (auto _ : state) {
    const qn::DesignSimulation simulation = qn::simulate_design(model, record, assumptions, {});
    if (simulation.failure) state.SkipWithError(simulation.failure->c_str());
  }
}

void BM_Simulate12V05AThreeLevels(benchmark::State& state) {
  simulate(state, qn::DesignKind::positive, designed_fixed_positive(12, 0.5f));
}
BENCHMARK(BM_Simulate12V05AThreeLevels)->Unit(benchmark::kMillisecond)->UseRealTime();

// The slowest of the worked designs: boosted, and in dropout at low mains.
void BM_Simulate9V2AThreeLevels(benchmark::State& state) {
  simulate(state, qn::DesignKind::adjustable, designed_adjustable(9, 2, 2000));
}
BENCHMARK(BM_Simulate9V2AThreeLevels)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
