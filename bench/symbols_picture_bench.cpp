// The result screen drawn for a terminal without pixel graphics: the line-art
// cells of the picture and the bytes of a full redraw (goal: at most 2 ms).
// Ratio counters set it against one fill of the whole results frame, and a
// sixel picture against it, each pair timed in the same loop, so that machine
// load affects both alike.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_designs.h"
#include "enter_host.h"
#include "host/terminal/line_art_cells.h"
#include "host/terminal/pixel_picture.h"
#include "host/terminal/update_writer.h"
#include "present/design_context.h"
#include "present/presentation_stages.h"
#include "screen/host.h"
#include "screen/screen.h"

namespace {

// The largest result screen: the adjustable design with its pass transistor.
struct ResultScreen {
  EnterHost host;
  qn::Screen screen{host};
  qn::DesignRecord record = designed_adjustable(12, 2, 2500);
  ResultScreen() {
    qn::DesignContext context{screen, record, {}};
    qn::draw_adjustable_schematic(context);
    qn::print_parts_list_adjustable(context);
  }
};

std::size_t draw_symbols(const qn::Screen& screen, qn::UpdateWriter& writer) {
  writer.invalidate();  // a full redraw, as when the picture first appears
  const qn::TerminalFrame frame = qn::line_art_frame(screen);
  return writer.update(frame, qn::CursorView{}).size();
}

void BM_symbols_picture(benchmark::State& state) {
  ResultScreen result;
  qn::UpdateWriter writer(qn::ColourDepth::ansi16);
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = draw_symbols(result.screen, writer);
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_symbols_picture)->Unit(benchmark::kMillisecond);

void BM_symbols_picture_over_frame_fill(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  ResultScreen result;
  qn::UpdateWriter writer(qn::ColourDepth::ansi16);
  EnterHost host;
  qn::Screen fill_screen(host);
  fill_screen.enter_graphics_mode();
  fill_screen.draw_box(1, 18, 638, 463);
  int colour = 1;
  clock::duration symbols_time{};
  clock::duration fill_time{};
  for (auto _ : state) {
    const auto start = clock::now();
    fill_screen.paint_region(2, 19, colour, 15);
    benchmark::DoNotOptimize(fill_screen.pixels().data());
    colour = colour == 1 ? 2 : 1;  // each fill has the whole inside to change
    const auto middle = clock::now();
    benchmark::DoNotOptimize(draw_symbols(result.screen, writer));
    const auto end = clock::now();
    fill_time += middle - start;
    symbols_time += end - middle;
    state.SetIterationTime(std::chrono::duration<double>(end - middle).count());
  }
  state.counters["ratio"] =
      std::chrono::duration<double>(symbols_time).count() / std::chrono::duration<double>(fill_time).count();
  state.SetLabel("symbols picture / frame fill");
}
BENCHMARK(BM_symbols_picture_over_frame_fill)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same screen as a sixel image for xterm's 9 x 19 pixel cells, and at
// twice the size for 20 x 32 cells, against the symbols picture in the same loop.
void BM_sixel_picture_over_symbols(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  const int cell_width = static_cast<int>(state.range(0));
  const int cell_height = static_cast<int>(state.range(1));
  ResultScreen result;
  qn::UpdateWriter writer(qn::ColourDepth::ansi16);
  clock::duration sixel_time{};
  clock::duration symbols_time{};
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto start = clock::now();
    benchmark::DoNotOptimize(draw_symbols(result.screen, writer));
    const auto middle = clock::now();
    bytes = qn::pixel_picture(result.screen, qn::PixelProtocol::sixels, nullptr,
                              qn::PixelArea{0, 0, cell_width, cell_height})
                .size();
    benchmark::DoNotOptimize(bytes);
    const auto end = clock::now();
    symbols_time += middle - start;
    sixel_time += end - middle;
    state.SetIterationTime(std::chrono::duration<double>(end - middle).count());
  }
  state.counters["ratio"] =
      std::chrono::duration<double>(sixel_time).count() / std::chrono::duration<double>(symbols_time).count();
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetLabel("sixel picture / symbols picture");
}
BENCHMARK(BM_sixel_picture_over_symbols)->Args({9, 19})->Args({20, 32})->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
