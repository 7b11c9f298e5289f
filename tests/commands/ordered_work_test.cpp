// The sweep's workers: results in order whatever order they are made in, no
// more waiting than allowed, and a stop that ends the run between deliveries.
#include "commands/ordered_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <stdexcept>

namespace qn {
namespace {

TEST(OrderedWork, ResultsComeInOrderHoweverTheyAreMade) {
  for (const unsigned jobs : {1u, 3u, 8u}) {
    SCOPED_TRACE(jobs);
    constexpr std::size_t count = 400;
    constexpr std::size_t ahead = 24;
    std::atomic<std::size_t> started{0};
    std::atomic<std::size_t> delivered_so_far{0};
    std::atomic<std::size_t> most_ahead{0};
    const std::function<std::size_t(std::size_t)> work = [&](std::size_t i) {
      const std::size_t now_started = ++started;
      // Never taken further ahead of what has been delivered than allowed.
      const std::size_t lead = now_started - delivered_so_far.load();
      std::size_t seen = most_ahead.load();
      while (lead > seen && !most_ahead.compare_exchange_weak(seen, lead)) {
      }
      // Early ones slow, so that later ones finish first.
      std::mt19937 random(static_cast<unsigned>(i));
      std::this_thread::sleep_for(std::chrono::microseconds(i % 7 == 0 ? 3000 : random() % 300));
      return i * 3;
    };
    std::vector<std::size_t> got;
    const std::function<bool(std::vector<std::size_t>&, std::size_t)> deliver = [&](std::vector<std::size_t>& ready,
                                                                                    std::size_t before) {
      EXPECT_EQ(before, got.size());
      got.insert(got.end(), ready.begin(), ready.end());
      delivered_so_far = got.size();
      return true;
    };
    EXPECT_EQ(run_in_order<std::size_t>(
                  count, jobs, work, deliver, [] { return false; }, ahead),
              OrderedWorkEnd::finished);
    ASSERT_EQ(got.size(), count);
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(got[i], i * 3) << i;
    // What waits is at most `ahead`, and what is being delivered one batch more.
    EXPECT_LE(most_ahead.load(), 2 * ahead);
  }
}

TEST(OrderedWork, AStopOrARefusalEndsTheRunAndAFailureIsThrownHere) {
  std::atomic<std::size_t> made{0};
  const std::function<int(std::size_t)> work = [&](std::size_t i) {
    ++made;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (i == 150) throw std::runtime_error("design 150 failed");
    return static_cast<int>(i);
  };
  std::size_t got = 0;
  const std::function<bool(std::vector<int>&, std::size_t)> count_them = [&](std::vector<int>& ready, std::size_t) {
    got += ready.size();
    return true;
  };
  EXPECT_EQ(run_in_order<int>(100000, 4, work, count_them, [&] { return got >= 40; }), OrderedWorkEnd::stopped);
  EXPECT_GE(got, 40u);
  EXPECT_LT(made.load(), 1000u);  // the workers ended soon after, not at the end of the list

  got = 0;
  const std::function<bool(std::vector<int>&, std::size_t)> refuse_at_20 = [&](std::vector<int>& ready,
                                                                               std::size_t before) {
    got += ready.size();
    return before + ready.size() < 20;
  };
  EXPECT_EQ(run_in_order<int>(140, 4, work, refuse_at_20, [] { return false; }), OrderedWorkEnd::refused);
  EXPECT_GE(got, 20u);

  EXPECT_THROW(run_in_order<int>(1000, 4, work, count_them, [] { return false; }), std::runtime_error);
}

}  // namespace
}  // namespace qn
