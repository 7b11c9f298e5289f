// What designing the supply costs: the search for a transformer with its
// solves and the four operating points, for every design of a grid, against
// one settled solve of the rectifier as the baseline beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_designs.h"
#include "design/design_model.h"
#include "design/rectifier_solver.h"
#include "design/stage_search.h"

namespace {

// The kinds, their voltages and the current bands, as the tables design them.
std::vector<qn::DesignRecord> grid() {
  std::vector<qn::DesignRecord> designs;
  const float currents[] = {0.02f, 0.05f, 0.1f, 0.3f, 0.5f, 1, 1.5f, 2, 3, 4, 5, 8, 11};
  for (const float vout : {5.0f, 9.0f, 12.0f, 15.0f, 24.0f}) {
    for (const float iload : currents) designs.push_back(designed_fixed_positive(vout, iload));
  }
  for (const float vout : {-5.0f, -12.0f, -15.0f, -24.0f}) {
    for (const float iload : currents) designs.push_back(designed_fixed_negative(vout, iload));
  }
  for (const float vout : {1.5f, 3.3f, 9.0f, 18.0f, 30.0f}) {
    for (const float iload : currents) designs.push_back(designed_adjustable(vout, iload, 10000));
  }
  return designs;
}

void BM_RectifierOneSolve(benchmark::State& state) {
  qn::RectifierCircuit circuit;
  circuit.emf_peak_v = 18.47 * 1.4142135623730951 * 0.9;
  circuit.source_ohm = 3.471;
  circuit.diode = qn::diode_at(*qn::find_diode_model("qn_1N4004"), 40);
  circuit.capacitance_f = 3760e-6;
  circuit.load_a = 0.508;
  for (auto _ : state) benchmark::DoNotOptimize(qn::solve_rectifier(circuit));
}
BENCHMARK(BM_RectifierOneSolve)->Unit(benchmark::kMicrosecond);

// Each design of the grid timed on its own, so the median and the slowest
// design are reported beside the mean.
void BM_SupplyDesignOverTheGrid(benchmark::State& state) {
  const std::vector<qn::DesignRecord> designs = grid();
  const qn::Assumptions assumptions;
  std::vector<double> seconds(designs.size());
  double solves = 0;
  for (auto _ : state) {
    solves = 0;
    for (std::size_t i = 0; i < designs.size(); ++i) {
      const auto start = std::chrono::steady_clock::now();
      const qn::DesignModel model = qn::model_design(designs[i], assumptions);
      seconds[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      solves += model.supply.solves;
      benchmark::DoNotOptimize(model);
    }
  }
  std::sort(seconds.begin(), seconds.end());
  state.counters["designs"] = static_cast<double>(designs.size());
  state.counters["median_ms"] = seconds[seconds.size() / 2] * 1e3;
  state.counters["slowest_ms"] = seconds.back() * 1e3;
  state.counters["solves_per_design"] = solves / static_cast<double>(designs.size());
}
BENCHMARK(BM_SupplyDesignOverTheGrid)->Unit(benchmark::kMillisecond);

// The search of the part table behind --suggest 3, for requests whose tables'
// design fails or warns, each timed on its own beside designing the tables'
// stage alone (the ratio is what the search costs in designs).
void BM_StageSearchAgainstOneDesign(benchmark::State& state) {
  const std::vector<qn::DesignRecord> requests = {
      designed_fixed_positive(12, 5), designed_fixed_positive(12, 0.05f), designed_fixed_positive(5, 10),
      designed_fixed_positive(24, 2), designed_fixed_negative(-15, 3),    designed_adjustable(9, 2, 10000),
  };
  const qn::Assumptions assumptions;
  std::vector<double> search_s(requests.size()), design_s(requests.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < requests.size(); ++i) {
      auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(qn::model_design(requests[i], assumptions));
      design_s[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(qn::search_stages(requests[i], assumptions, {}, 3));
      search_s[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  }
  double ratio_sum = 0;
  for (std::size_t i = 0; i < requests.size(); ++i) ratio_sum += search_s[i] / design_s[i];
  std::vector<double> sorted = search_s;
  std::sort(sorted.begin(), sorted.end());
  state.counters["requests"] = static_cast<double>(requests.size());
  state.counters["median_ms"] = sorted[sorted.size() / 2] * 1e3;
  state.counters["slowest_ms"] = sorted.back() * 1e3;
  state.counters["designs_per_search"] = ratio_sum / static_cast<double>(requests.size());
}
BENCHMARK(BM_StageSearchAgainstOneDesign)->Unit(benchmark::kMillisecond);

}  // namespace
