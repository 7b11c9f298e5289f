#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_designs.h"
#include "enter_host.h"
#include "present/design_context.h"
#include "present/presentation_stages.h"
#include "screen/host.h"
#include "screen/screen.h"

namespace {

// The largest result picture of each schematic: the one with the pass transistor.
void result_picture(qn::DesignContext& context, bool adjustable) {
  if (adjustable) {
    qn::draw_adjustable_schematic(context);
    qn::print_parts_list_adjustable(context);
  } else {
    qn::draw_fixed_schematic(context);
    qn::print_parts_list_fixed(context);
  }
}

// The baseline: the fill of the whole results frame that every picture makes.
// The fill colour alternates so that each fill has the whole inside to change.
struct FrameFill {
  EnterHost host;
  qn::Screen screen{host};
  int colour = 1;
  FrameFill() {
    screen.enter_graphics_mode();
    screen.draw_box(1, 18, 638, 463);
  }
  void fill() {
    screen.paint_region(2, 19, colour, 15);
    colour = colour == 1 ? 2 : 1;
  }
};

void BM_full_frame_fill(benchmark::State& state) {
  FrameFill frame;
  for (auto _ : state) {
    frame.fill();
    benchmark::DoNotOptimize(frame.screen.pixels().data());
  }
}
BENCHMARK(BM_full_frame_fill);

void BM_result_picture(benchmark::State& state) {
  const bool adjustable = state.range(0) != 0;
  EnterHost host;
  qn::Screen screen(host);
  qn::DesignRecord record = adjustable ? designed_adjustable(12, 2, 2500) : designed_fixed_positive(12, 11);
  qn::DesignContext context{screen, record, {}};
  for (auto _ : state) {
    result_picture(context, adjustable);
    benchmark::DoNotOptimize(screen.pixels().data());
  }
  state.SetLabel(adjustable ? "adjustable" : "fixed");
}
BENCHMARK(BM_result_picture)->Arg(0)->Arg(1);

// Both in one loop, timed apart: the ratio counter is picture time over fill
// time, measured side by side so that machine load affects both alike, and on
// one screen, so that both draw on the same surface in the same cache.
void BM_result_picture_over_fill(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  const bool adjustable = state.range(0) != 0;
  EnterHost host;
  qn::Screen screen(host);
  qn::DesignRecord record = adjustable ? designed_adjustable(12, 2, 2500) : designed_fixed_positive(12, 11);
  qn::DesignContext context{screen, record, {}};
  clock::duration picture_time{};
  clock::duration fill_time{};
  for (auto _ : state) {
    // An empty results frame on the picture's own surface, outside both times.
    screen.enter_graphics_mode();
    screen.draw_box(1, 18, 638, 463);
    const auto start = clock::now();
    screen.paint_region(2, 19, 1, 15);
    benchmark::DoNotOptimize(screen.pixels().data());
    const auto middle = clock::now();
    result_picture(context, adjustable);
    benchmark::DoNotOptimize(screen.pixels().data());
    const auto end = clock::now();
    fill_time += middle - start;
    picture_time += end - middle;
    state.SetIterationTime(std::chrono::duration<double>(end - middle).count());
  }
  state.counters["ratio"] =
      std::chrono::duration<double>(picture_time).count() / std::chrono::duration<double>(fill_time).count();
  state.SetLabel(adjustable ? "adjustable picture / frame fill" : "fixed picture / frame fill");
}
BENCHMARK(BM_result_picture_over_fill)->Arg(0)->Arg(1)->UseManualTime();

}  // namespace
