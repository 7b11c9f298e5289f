// The table search against the plain reading of the same file, side by side
// in one loop: what decoding and comparing every record costs on top of the
// reads. Both read through a page-aligned buffer of the search's block size,
// so both sides move the same memory the same way.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "design/potentiometer_table.h"

namespace {

namespace fs = std::filesystem;

// 50 MB of records below R2 and the one above it last, so the whole file is read.
struct LargeTable {
  LargeTable() : path(fs::temp_directory_path() / ("quarnelis-bench-" + std::to_string(::getpid()) + ".dat")) {
    constexpr std::size_t records = 50u * 1024 * 1024 / 8;
    std::vector<std::uint64_t> words(records, std::bit_cast<std::uint64_t>(100.0));
    words.back() = std::bit_cast<std::uint64_t>(4700.0);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(words.size() * 8));
  }
  ~LargeTable() {
    std::error_code ignored;
    fs::remove(path, ignored);
  }
  fs::path path;
};

const fs::path& large_table() {
  static const LargeTable table;
  return table.path;
}

long long plain_read(std::uint8_t* buffer, std::size_t size) {
  const int fd = ::open(large_table().c_str(), O_RDONLY | O_CLOEXEC);
  long long total = 0;
  for (ssize_t got; (got = ::read(fd, buffer, size)) > 0;) total += got;
  ::close(fd);
  return total;
}

void BM_SearchOverPlainRead(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  constexpr std::size_t block = 128 * 1024;
  constexpr std::align_val_t alignment{4096};
  auto* buffer = static_cast<std::uint8_t*>(::operator new(block, alignment));
  clock::duration read_time{};
  clock::duration search_time{};
  for (auto _ : state) {
    const auto start = clock::now();
    benchmark::DoNotOptimize(plain_read(buffer, block));
    const auto middle = clock::now();
    const qn::TableSearch search = qn::search_potentiometer_table(large_table(), false, 720);
    const auto end = clock::now();
    if (search.outcome != qn::TableSearch::Outcome::found) state.SkipWithError("no value found");
    benchmark::DoNotOptimize(search.value);
    read_time += middle - start;
    search_time += end - middle;
    state.SetIterationTime(std::chrono::duration<double>(end - middle).count());
  }
  ::operator delete(buffer, alignment);
  state.counters["read_ms"] =
      std::chrono::duration<double, std::milli>(read_time).count() / static_cast<double>(state.iterations());
  state.counters["search_to_read"] =
      std::chrono::duration<double>(search_time).count() / std::chrono::duration<double>(read_time).count();
}
BENCHMARK(BM_SearchOverPlainRead)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
