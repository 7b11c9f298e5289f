#include "host/window/bell_speaker.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qn {
namespace {

TEST(WindowBell, ToneHasItsPitchAndLengthAtAnyRateAndStartsAndEndsSilent) {
  for (const int rate : {8000, 22050, 44100, 48000}) {
    SCOPED_TRACE(rate);
    const std::vector<std::int16_t> tone = bell_tone(rate);
    ASSERT_EQ(tone.size(), static_cast<std::size_t>(rate * bell_length_ms / 1000));
    int sign_changes = 0;
    int peak = 0;
    for (std::size_t i = 1; i < tone.size(); ++i) {
      if ((tone[i - 1] < 0) != (tone[i] < 0)) ++sign_changes;
      peak = std::max(peak, std::abs(static_cast<int>(tone[i])));
    }
    // Two sign changes per period.
    const int expected = 2 * bell_pitch_hz * bell_length_ms / 1000;
    EXPECT_NEAR(sign_changes, expected, 2);
    EXPECT_GT(peak, 1000);
    EXPECT_LT(std::abs(static_cast<int>(tone.front())), peak / 4);
    EXPECT_LT(std::abs(static_cast<int>(tone.back())), peak / 4);
  }
}

}  // namespace
}  // namespace qn
