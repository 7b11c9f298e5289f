// How fast a result picture becomes a PNG file, against libpng's default
// compression of the same picture, side by side in one loop.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "bench_designs.h"
#include "enter_host.h"
#include "host/screen_picture.h"
#include "present/design_context.h"
#include "present/presentation_stages.h"
#include "screen/host.h"
#include "screen/palette.h"
#include "screen/screen.h"

namespace {

// The fixed positive design with its pass transistor, as the result screen shows it.
qn::Picture result_picture() {
  EnterHost host;
  qn::Screen screen(host);
  qn::DesignRecord record = designed_fixed_positive(12, 11);
  qn::DesignContext context{screen, record, {}};
  qn::draw_fixed_schematic(context);
  qn::print_parts_list_fixed(context);
  return qn::picture_of(screen);
}

// The baseline: the same 8-bit palette PNG with libpng's default settings.
void write_with_libpng_defaults(const qn::Picture& picture, const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path.string());
  // The null handlers leave libpng its default error handling, which prints the message and then
  // jumps to the point set by setjmp below.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error in a later call by a longjmp back to this line, where setjmp then
  // returns non-zero and the error becomes an exception.
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng failed");
  png_init_io(png, file);
  // No compression level or row filter is set after this, so libpng's own choices apply. At bit
  // depth 8 a pixel is one byte, its index into the palette.
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // The order is kept, since a pixel's index is its colour's position in this list.
  for (const qn::Rgb& colour : qn::standard_palette) palette.push_back({colour.red, colour.green, colour.blue});
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  std::vector<png_bytep> rows;
  for (int y = 0; y < picture.height; ++y) {
    // Each entry points into the picture's own pixels: at a width of 640, row 2 starts at byte
    // 1280. The cast is needed because libpng takes non-const row pointers.
    rows.push_back(const_cast<png_bytep>(picture.indices.data()) + static_cast<std::ptrdiff_t>(y) * picture.width);
  }
  // libpng keeps this pointer, not a copy of the list, so `rows` must live until the write below
  // is done.
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes what stdio still buffers, so the baseline's time includes it.
  std::fclose(file);
}

void BM_png_write_over_libpng_default(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  const qn::Picture picture = result_picture();
  // The process id keeps benchmarks running at the same time out of each other's files.
  const auto directory = std::filesystem::temp_directory_path() / ("qn-png-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  const auto ours = directory / "ours.png";
  const auto baseline = directory / "baseline.png";
  clock::duration our_time{};
  clock::duration baseline_time{};
  for (auto _ : state) {
    const auto start = clock::now();
    write_with_libpng_defaults(picture, baseline);
    const auto middle = clock::now();
    qn::write_palette_png(picture, ours);
    const auto end = clock::now();
    baseline_time += middle - start;
    our_time += end - middle;
    // Only the time of write_palette_png is reported; the baseline's enters through the ratio
    // alone.
    state.SetIterationTime(std::chrono::duration<double>(end - middle).count());
  }
  // Both sums cover the same iterations, so 30 ms against 60 ms gives 0.5, and below 1 means
  // faster than the baseline.
  state.counters["ratio"] =
      std::chrono::duration<double>(our_time).count() / std::chrono::duration<double>(baseline_time).count();
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(ours));
  state.counters["baseline_bytes"] = static_cast<double>(std::filesystem::file_size(baseline));
  state.SetLabel("result picture / libpng default");
  // Checked once, on the last file written and outside the timing: the pixels must come back index
  // for index.
  if (qn::read_palette_png(ours).indices != picture.indices) state.SkipWithError("the picture changed");
  // Last, because the sizes and the check above still read the files.
  std::filesystem::remove_all(directory);
}
BENCHMARK(BM_png_write_over_libpng_default)->UseManualTime()->MinTime(1.0);

}  // namespace
