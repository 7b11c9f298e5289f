#pragma once
#include <span>
#include <string>
#include <string_view>

#include "screen/screen.h"

namespace qn {

// One step of a text-mode screen layout, in drawing order. The rows of a
// layout table read like the screen's own description: colours, place, item.
struct LayoutStep {
  enum class Kind {
    clear,       // clear the screen in the step's colours
    line,        // the text at (row, column), then a newline
    box,         // a double-line box over columns 20 to 62, rows row..last_row
    box_top,     // just the top edge and the side glyphs below it, down to last_row - 1
    box_bottom,  // just the bottom edge, on last_row
    shadow,      // the black shadow of a block over columns 20 to 62, rows row..last_row
  };
  Kind kind;
  int foreground;
  int background;  // keep_background leaves the background as it is
  int row = 0;
  int column = 0;
  std::string text{};
  int last_row = 0;
};

inline constexpr int keep_background = -1;

void draw_layout(Screen& screen, std::span<const LayoutStep> steps);

// A text padded with blanks: `before` blanks, the text, then blanks up to `width` columns.
std::string padded(int before, std::string_view text, int width);

}  // namespace qn
