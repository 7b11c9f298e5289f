// The flood fill of the results frame against filling the same pixels with
// std::fill: the "fill_to_std_fill" counter of the paint_region run is the
// time of one fill over that of one baseline fill, measured side by side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "screen/host.h"
#include "screen/program_end.h"
#include "screen/screen.h"

namespace {

// The fill reads no keys and shows nothing.
class IdleHost : public qn::Host {
 public:
  void show(const qn::Screen&) override {}
  qn::Key read_key() override { throw qn::ProgramEnd{qn::exit_status::keys_ran_out}; }
  void discard_type_ahead() override {}
  void sound_bell() override {}
  void entry_waiting(const qn::Screen&) override {}
};

constexpr int inside_width = 637 - 2 + 1;
constexpr int inside_height = 462 - 19 + 1;
constexpr std::size_t inside_pixels = std::size_t{inside_width} * inside_height;

void BM_std_fill(benchmark::State& state) {
  std::vector<std::uint8_t> surface(qn::Screen::width * qn::Screen::height, 0);
  auto* first = surface.data() + 19 * qn::Screen::width + 2;
  std::uint8_t colour = 1;
  for (auto _ : state) {
    std::fill(first, first + inside_pixels, colour);
    benchmark::ClobberMemory();
    colour = static_cast<std::uint8_t>(3 - colour);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * inside_pixels));
}
BENCHMARK(BM_std_fill);

// The fill and its baseline in one loop, timed apart, on the same surface: the
// baseline writes as many pixels as the fill, in one run from the frame's
// first inside pixel, so both sides move the same memory through the same
// cache, and machine load falls on both alike.
void BM_paint_region(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  IdleHost host;
  qn::Screen screen(host);
  screen.enter_graphics_mode();
  screen.draw_box(1, 18, 638, 463);
  // The surface the fill draws on, written directly by the baseline.
  auto* first = const_cast<std::uint8_t*>(screen.pixels().data()) + 19 * qn::Screen::width + 2;
  clock::duration fill_time{};
  clock::duration baseline_time{};
  for (auto _ : state) {
    const auto start = clock::now();
    std::fill(first, first + inside_pixels, std::uint8_t{1});
    benchmark::ClobberMemory();
    const auto middle = clock::now();
    // The run crossed the frame's sides; they are drawn again, outside both times.
    screen.draw_box(1, 18, 638, 463);
    const auto fill_start = clock::now();
    // Another colour than the baseline left, so the fill has the whole inside to change.
    screen.paint_region(2, 19, 2, 15);
    benchmark::ClobberMemory();
    const auto end = clock::now();
    baseline_time += middle - start;
    fill_time += end - fill_start;
    state.SetIterationTime(std::chrono::duration<double>(end - fill_start).count());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * inside_pixels));
  state.counters["std_fill_ns"] =
      std::chrono::duration<double, std::nano>(baseline_time).count() / static_cast<double>(state.iterations());
  state.counters["fill_to_std_fill"] =
      std::chrono::duration<double>(fill_time).count() / std::chrono::duration<double>(baseline_time).count();
}
BENCHMARK(BM_paint_region)->UseManualTime();

}  // namespace
