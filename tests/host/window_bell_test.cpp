#include "host/window/bell_speaker.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

// What the code writes to standard error (the descriptor itself, as C libraries write to it).
template <typename Run>
std::string standard_error_of(Run run) {
  const auto path = std::filesystem::temp_directory_path() / ("qn-bell-" + std::to_string(::getpid()) + ".err");
  std::fflush(stderr);
  const int saved = ::dup(2);
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(file, 2);
  ::close(file);
  run();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::ifstream in(path);
  std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return written;
}

TEST(WindowBell, ASoundCardThatIsNotThereFailsQuietly) {
  // ALSA asked for a card no machine has: opening fails, the bell falls back to a flash.
  ::setenv("SDL_AUDIODRIVER", "alsa", 1);
  ::setenv("AUDIODEV", "hw:97", 1);
  const std::string written = standard_error_of([] {
    BellSpeaker bell;
    bell.ring(nullptr);
    bell.ring(nullptr);
    bell.close();
  });
  ::unsetenv("AUDIODEV");
  ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(written, "");
}

}  // namespace
}  // namespace qn
