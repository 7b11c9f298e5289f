// The flood fill of the results frame against filling the same number of
// pixels with std::fill, in one run: the "fill_to_std_fill" counter of the
// paint_region run is the time of one fill over that of one std::fill.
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

double seconds_per_std_fill() {
  std::vector<std::uint8_t> surface(qn::Screen::width * qn::Screen::height, 0);
  auto* first = surface.data() + 19 * qn::Screen::width + 2;
  constexpr int rounds = 2000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) {
    std::fill(first, first + inside_pixels, static_cast<std::uint8_t>(1 + i % 2));
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / rounds;
}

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

void BM_paint_region(benchmark::State& state) {
  IdleHost host;
  qn::Screen screen(host);
  screen.enter_graphics_mode();
  screen.draw_box(1, 18, 638, 463);
  int colour = 1;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    screen.paint_region(2, 19, colour, 15);
    benchmark::ClobberMemory();
    colour = 3 - colour;
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * inside_pixels));
  // Timed after the loop, so outside the fill's own time.
  const double baseline = seconds_per_std_fill();
  state.counters["std_fill_ns"] = baseline * 1e9;
  state.counters["fill_to_std_fill"] = elapsed.count() / static_cast<double>(state.iterations()) / baseline;
}
BENCHMARK(BM_paint_region);

}  // namespace
