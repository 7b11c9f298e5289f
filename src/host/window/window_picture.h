#pragma once
#include "host/screen_picture.h"

namespace qn {

class Screen;

// Where the window stands in its blinking: blinking characters are shown or
// hidden, and so is the text-mode entry cursor.
struct BlinkPhase {
  bool characters_shown = true;
  bool cursor_shown = true;
  constexpr bool operator==(const BlinkPhase&) const = default;
};

// The screen as the window shows it at one moment. Text mode: as picture_of,
// except that a cell whose attribute has the blinking bit shows only its
// background while characters are hidden, and while an entry waits its
// cursor is drawn over the cell in the cell's foreground colour: the bottom
// two pixel rows, or the lower half in insert mode. Graphics mode: the surface
// as it stands (the entry cursor is already drawn into it).
Picture window_picture(const Screen& screen, BlinkPhase phase);
// The same from the screen's steady picture (picture_of), when it is at hand already.
Picture window_picture(const Screen& screen, BlinkPhase phase, Picture steady);

// What of this screen window_picture shows differently from phase to phase.
struct BlinkingParts {
  bool characters = false;  // some cell has the blinking bit
  bool cursor = false;      // an entry waits with its cursor on a text screen
  constexpr bool any() const { return characters || cursor; }
};
BlinkingParts blinking_parts(const Screen& screen);

}  // namespace qn
