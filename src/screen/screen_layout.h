#pragma once
#include <span>
#include <string>
#include <string_view>

#include "screen/palette.h"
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
  int foreground;  // keep_colour: the colours in force stay
  int background;  // keep_colour: the background in force stays
  int row = 0;
  int column = 0;
  std::string text{};
  int last_row = 0;
};

inline constexpr int keep_colour = -1;

// A foreground on a background, as a layout row gives its colours.
struct ColourPair {
  int foreground;
  int background;
};

inline constexpr ColourPair colours_in_force{keep_colour, keep_colour};
inline constexpr ColourPair white_on_background_in_force{colour::white, keep_colour};
inline constexpr ColourPair black_on_black{colour::black, colour::black};
inline constexpr ColourPair black_on_cyan{colour::black, colour::cyan};
inline constexpr ColourPair black_on_light_grey{colour::black, colour::light_grey};
inline constexpr ColourPair white_on_blue{colour::white, colour::blue};
inline constexpr ColourPair yellow_on_light_blue{colour::yellow, colour::light_blue};

// The rows of a layout table, one function a kind of step.
inline LayoutStep step_in(LayoutStep::Kind kind, ColourPair colours, int row = 0, int last_row = 0) {
  LayoutStep step{kind, colours.foreground, colours.background};
  step.row = row;
  step.last_row = last_row;
  return step;
}
inline LayoutStep clear_in(ColourPair colours) { return step_in(LayoutStep::Kind::clear, colours); }
inline LayoutStep line_at(ColourPair colours, int row, int column, std::string text) {
  LayoutStep step = step_in(LayoutStep::Kind::line, colours, row);
  step.column = column;
  step.text = std::move(text);
  return step;
}
inline LayoutStep box_over_rows(ColourPair colours, int first_row, int last_row) {
  return step_in(LayoutStep::Kind::box, colours, first_row, last_row);
}
inline LayoutStep box_top_over_rows(ColourPair colours, int first_row, int last_row) {
  return step_in(LayoutStep::Kind::box_top, colours, first_row, last_row);
}
inline LayoutStep box_bottom_on_row(ColourPair colours, int row) {
  return step_in(LayoutStep::Kind::box_bottom, colours, 0, row);
}
// The shadow of a block drawn over first_row to last_row.
inline LayoutStep shadow_below_rows(int first_row, int last_row) {
  return step_in(LayoutStep::Kind::shadow, black_on_black, first_row, last_row);
}

void draw_layout(Screen& screen, std::span<const LayoutStep> steps);

// A text padded with blanks: `before` blanks, the text, then blanks up to `width` columns.
std::string padded(int before, std::string_view text, int width);

}  // namespace qn
