// The table search against the plain reading of the same file in the same
// chunks: what decoding and comparing every record costs on top of the reads.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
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

void BM_PlainChunkedRead(benchmark::State& state) {
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    const int fd = ::open(large_table().c_str(), O_RDONLY | O_CLOEXEC);
    long long total = 0;
    for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) total += got;
    ::close(fd);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_PlainChunkedRead)->Unit(benchmark::kMillisecond);

void BM_SearchPotentiometerTable(benchmark::State& state) {
  for (auto _ : state) {
    const qn::TableSearch search = qn::search_potentiometer_table(large_table(), false, 720);
    if (search.outcome != qn::TableSearch::Outcome::found) state.SkipWithError("no value found");
    benchmark::DoNotOptimize(search.value);
  }
}
BENCHMARK(BM_SearchPotentiometerTable)->Unit(benchmark::kMillisecond);

}  // namespace
