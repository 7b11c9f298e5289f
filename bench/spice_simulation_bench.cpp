// What the netlist and the simulation cost, each against a baseline run here:
// writing a netlist against making the design and its checks, and simulating
// a design at three mains levels, settled, against one run of a bare bridge
// rectifier, reservoir and load for the 12 V 0.5 A design, from cold over the
// eight cycles a run without a settled start needs; and each simulation
// again with the low mains waveforms written and read back, as for --plot.
#include <benchmark/benchmark.h>

#include "bench_designs.h"
#include "design/design_checks.h"
#include "netlist/design_simulation.h"
#include "netlist/simulator_run.h"
#include "netlist/spice_netlist.h"

namespace {

// The 12 V 0.5 A design's transformer (18.47 V RMS behind 3.471 ohm), its
// 4 x 1N4004 bridge, 4700 uF and its 0.508 A, from 0 V.
constexpr const char* bare_rectifier =
    "bare rectifier and reservoir\n"
    "Vsec a r SIN(0 26.12 50)\nRsec r b 3.471\nRfloat b 0 1meg\n"
    "D1 a p d4004\nD2 b p d4004\nD3 0 a d4004\nD4 0 b d4004\n"
    "C1 p 0 4700u\nIload p 0 0.508\n"
    ".model d4004 D(IS=6.8n N=1.8 RS=0.13 BV=400 IBV=5u CJO=15p TNOM=25)\n.options temp=40\n"
    ".tran 1e-4 0.16 0 1e-4 uic\n.meas tran trough MIN v(p) FROM=0.12 TO=0.16\n.end\n";

void BM_DesignAndChecks(benchmark::State& state) {
  const qn::Assumptions assumptions;
  const qn::DesignRecord record = designed_fixed_positive(12, 0.5f);
  for (auto _ : state) {
    const qn::DesignModel model = qn::model_design(record, assumptions);
    benchmark::DoNotOptimize(qn::check_design(model, record, assumptions));
  }
}
BENCHMARK(BM_DesignAndChecks)->Unit(benchmark::kMicrosecond);

void BM_DesignChecksAndNetlist(benchmark::State& state) {
  const qn::Assumptions assumptions;
  const qn::DesignRecord record = designed_fixed_positive(12, 0.5f);
  for (auto _ : state) {
    const qn::DesignModel model = qn::model_design(record, assumptions);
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

// With `waveform`, as for --plot: ngspice also writes the low mains
// waveforms, which are read back; beside the same simulation without them.
void simulate(benchmark::State& state, const qn::DesignRecord& record, bool waveform = false) {
  const qn::Assumptions assumptions;
  const qn::DesignModel model = qn::model_design(record, assumptions);
  for (auto _ : state) {
    const qn::DesignSimulation simulation = qn::simulate_design(model, record, assumptions, {}, waveform);
    if (simulation.failure) state.SkipWithError(simulation.failure->c_str());
    if (waveform && simulation.waveform_failure) state.SkipWithError(simulation.waveform_failure->c_str());
  }
}

void BM_Simulate12V05AThreeLevels(benchmark::State& state) { simulate(state, designed_fixed_positive(12, 0.5f)); }
BENCHMARK(BM_Simulate12V05AThreeLevels)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Simulate12V05AThreeLevelsWithWaveform(benchmark::State& state) {
  simulate(state, designed_fixed_positive(12, 0.5f), true);
}
BENCHMARK(BM_Simulate12V05AThreeLevelsWithWaveform)->Unit(benchmark::kMillisecond)->UseRealTime();

// The slowest of the worked designs: boosted and adjustable.
void BM_Simulate9V2AThreeLevels(benchmark::State& state) { simulate(state, designed_adjustable(9, 2, 2000)); }
BENCHMARK(BM_Simulate9V2AThreeLevels)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Simulate9V2AThreeLevelsWithWaveform(benchmark::State& state) {
  simulate(state, designed_adjustable(9, 2, 2000), true);
}
BENCHMARK(BM_Simulate9V2AThreeLevelsWithWaveform)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
