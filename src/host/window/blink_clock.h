#pragma once
#include <cstdint>
#include <optional>

#include "host/window/window_picture.h"

namespace qn {

// One clock for everything that blinks in the window, so that the window
// wakes only at its transitions: about 3.75 a second, never more, and never
// while nothing blinks. Blinking characters change at every whole half
// period of the clock. The entry cursor changes at the same moments, but
// shows at once where it has moved and stays for at least half a period,
// so that it is never lost while typing.
class BlinkClock {
 public:
  static constexpr std::uint64_t half_period_ms = 267;

  // The entry cursor has moved (or the screen changed under it) at `now_ms`.
  void cursor_moved(std::uint64_t now_ms);

  BlinkPhase phase_at(std::uint64_t now_ms) const;

  // The first moment after `now_ms` at which what `blinking` says blinks
  // looks different; nullopt when nothing blinks.
  std::optional<std::uint64_t> next_change(std::uint64_t now_ms, BlinkingParts blinking) const;

 private:
  // The half period in which the cursor last appeared; it stays until that half's end.
  std::uint64_t cursor_half_ = 0;
};

}  // namespace qn
