// Writes every one of the 2^32 single-precision bit patterns with the
// program's formatter and with the reference made from the rule, and prints
// each pattern on which they differ, then the count.
//
//   format_single_sweep [THREADS]     (default: every core)

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/format_single_sweep.h"

int main(int argc, char** argv) {
  unsigned threads = std::thread::hardware_concurrency();
  if (argc > 2 || (argc == 2 && (threads = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10))) == 0)) {
    std::fprintf(stderr, "usage: format_single_sweep [THREADS]\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t mismatches = qn::reference::sweep(
      std::uint64_t{1} << 32, [](std::uint64_t i) { return static_cast<std::uint32_t>(i); }, threads,
      [](const qn::reference::Mismatch& m) {
        std::printf("0x%08" PRIx32 "  program '%s'  reference '%s'\n", m.bits, m.program.c_str(), m.reference.c_str());
      });
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%" PRIu64 " of 4294967296 patterns differ (%u threads, %.0f s)\n", mismatches, threads, took.count());
  return mismatches == 0 ? 0 : 1;
}
