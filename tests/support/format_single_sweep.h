#pragma once
// Runs the program's formatter and the reference side by side over ranges of
// bit patterns, on several threads.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "screen/format_single.h"
#include "support/format_single_reference.h"

namespace qn::reference {

struct Mismatch {
  std::uint32_t bits;
  std::string program;
  std::string reference;
};

// Every pattern produced by `pattern(i)` for i in [0, count), split across
// `threads`; `report` (called under a lock) sees each mismatch. Returns how many there were.
inline std::uint64_t sweep(std::uint64_t count, const std::function<std::uint32_t(std::uint64_t)>& pattern,
                           unsigned threads, const std::function<void(const Mismatch&)>& report) {
  threads = std::max(1u, threads);
  std::atomic<std::uint64_t> mismatches{0};
  std::mutex reporting;
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      const std::uint64_t first = count * t / threads;
      const std::uint64_t last = count * (t + 1) / threads;
      for (std::uint64_t i = first; i < last; ++i) {
        const std::uint32_t bits = pattern(i);
        const float value = std::bit_cast<float>(bits);
        std::string program = qn::format_single(value);
        std::string expected = format_single(value);
        if (program != expected) {
          mismatches.fetch_add(1, std::memory_order_relaxed);
          const std::lock_guard lock(reporting);
          report(Mismatch{bits, std::move(program), std::move(expected)});
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  return mismatches.load();
}

}  // namespace qn::reference
