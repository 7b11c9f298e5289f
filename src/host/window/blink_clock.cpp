#include "host/window/blink_clock.h"

namespace qn {

void BlinkClock::cursor_moved(std::uint64_t now_ms) {
  const std::uint64_t half = now_ms / half_period_ms;
  // Moved late in a half period: it stays through the next one as well.
  const bool late = now_ms % half_period_ms > half_period_ms / 2;
  cursor_half_ = late ? half + 1 : half;
}

BlinkPhase BlinkClock::phase_at(std::uint64_t now_ms) const {
  const std::uint64_t half = now_ms / half_period_ms;
  return BlinkPhase{half % 2 == 0, half <= cursor_half_ || (half - cursor_half_) % 2 == 0};
}

std::optional<std::uint64_t> BlinkClock::next_change(std::uint64_t now_ms, BlinkingParts blinking) const {
  if (!blinking.characters && !blinking.cursor) return std::nullopt;
  const auto visible = [&](BlinkPhase phase) {
    return BlinkPhase{!blinking.characters || phase.characters_shown, !blinking.cursor || phase.cursor_shown};
  };
  const BlinkPhase current = visible(phase_at(now_ms));
  // Every change falls on a half-period boundary; the cursor skips at most one.
  std::uint64_t boundary = (now_ms / half_period_ms + 1) * half_period_ms;
  for (int tried = 0; tried < 3; ++tried, boundary += half_period_ms) {
    if (visible(phase_at(boundary)) != current) return boundary;
  }
  return boundary;
}

}  // namespace qn
