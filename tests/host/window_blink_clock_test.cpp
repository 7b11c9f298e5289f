#include "host/window/blink_clock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace qn {
namespace {

constexpr std::uint64_t half = BlinkClock::half_period_ms;
constexpr BlinkingParts characters{true, false};
constexpr BlinkingParts cursor{false, true};
constexpr BlinkingParts both{true, true};

// Every moment in [from, to) at which the phase, as far as `parts` blink, differs from the moment before.
std::vector<std::uint64_t> transitions(const BlinkClock& clock, BlinkingParts parts, std::uint64_t from,
                                       std::uint64_t to) {
  const auto seen = [&](std::uint64_t at) {
    const BlinkPhase phase = clock.phase_at(at);
    return BlinkPhase{!parts.characters || phase.characters_shown, !parts.cursor || phase.cursor_shown};
  };
  std::vector<std::uint64_t> found;
  for (std::uint64_t at = from + 1; at < to; ++at) {
    if (seen(at) != seen(at - 1)) found.push_back(at);
  }
  return found;
}

TEST(BlinkClock, TextAndCursorChangeTogetherAboutThreePointSevenFiveTimesASecond) {
  BlinkClock clock;
  clock.cursor_moved(1000);
  const auto changes = transitions(clock, both, 1000, 11000);
  // Ten seconds: 37 or 38 boundaries, one change at each at most, all on the shared clock.
  EXPECT_GE(changes.size(), 36u);
  EXPECT_LE(changes.size(), 38u);
  for (const std::uint64_t at : changes) EXPECT_EQ(at % half, 0u) << at;
}

TEST(BlinkClock, CursorShowsAtOnceWhereItMovedForAtLeastHalfAPeriod) {
  // Moved early, in the middle, and just before a boundary.
  for (const std::uint64_t offset : {std::uint64_t{0}, half / 2 - 1, half / 2, half - 1}) {
    SCOPED_TRACE(offset);
    BlinkClock clock;
    const std::uint64_t moved = 40 * half + offset;
    clock.cursor_moved(moved);
    const auto changes = transitions(clock, cursor, moved, moved + 4 * half);
    ASSERT_FALSE(changes.empty());
    EXPECT_TRUE(clock.phase_at(moved).cursor_shown);
    EXPECT_GE(changes.front() - moved, half / 2);
    EXPECT_LE(changes.front() - moved, 3 * half / 2);
    EXPECT_FALSE(clock.phase_at(changes.front()).cursor_shown);
    // From there on it blinks evenly.
    for (std::size_t i = 1; i < changes.size(); ++i) EXPECT_EQ(changes[i] - changes[i - 1], half);
  }
}

TEST(BlinkClock, NextChangeIsTheFirstMomentThePictureDiffers) {
  BlinkClock clock;
  const std::uint64_t moved = 10 * half + half - 5;  // late: the cursor stays through the next half
  clock.cursor_moved(moved);
  EXPECT_EQ(clock.next_change(moved, BlinkingParts{}), std::nullopt);
  EXPECT_EQ(clock.next_change(moved, characters), 11 * half);
  EXPECT_EQ(clock.next_change(moved, cursor), 12 * half);
  EXPECT_EQ(clock.next_change(moved, both), 11 * half);
  for (const BlinkingParts parts : {characters, cursor, both}) {
    for (std::uint64_t now = moved; now < moved + 5 * half; now += 37) {
      const auto next = clock.next_change(now, parts);
      ASSERT_TRUE(next);
      const auto changes = transitions(clock, parts, now, *next + 1);
      ASSERT_EQ(changes.size(), 1u) << now;
      EXPECT_EQ(changes.front(), *next) << now;
    }
  }
}

}  // namespace
}  // namespace qn
