/*
 * Draws a screen by running a list of steps in order: each sets its colours, then clears, prints a
 * text, or lays down part of a box or its shadow. Everything goes through the screen's one cursor
 * and colour pair, so later steps overwrite earlier ones and colours last until changed, even
 * after the call.
 */
#include "screen/screen_layout.h"

namespace qn {
namespace {

constexpr std::uint8_t top_left = 201, top_right = 187, bottom_left = 200, bottom_right = 188;
constexpr std::uint8_t horizontal = 205, vertical = 186;
// The run fills columns 21 to 61, so 20 + 1 + 41 = 62 puts the right side directly after it.
constexpr int box_left = 20, box_right = 62, box_inner_width = 41;

// Every piece of a box is printed as an item of its own, each ended by a newline.
void item(Screen& screen, int row, int column, const std::string& text) {
  screen.set_cursor(row, column);
  // In text mode the newline scrolls the window when the item is on row 24 or 25, moving up what
  // is already drawn.
  screen.print_text(text, true);
}

void box_edge(Screen& screen, int row, std::uint8_t left, std::uint8_t right) {
  item(screen, row, box_left, repeat_char(1, left));
  item(screen, row, box_left + 1, repeat_char(box_inner_width, horizontal));
  item(screen, row, box_right, repeat_char(1, right));
}

void box_sides(Screen& screen, int from_row, int to_row) {
  for (int row = from_row; row <= to_row; ++row) {
    item(screen, row, box_left, repeat_char(1, vertical));
    item(screen, row, box_right, repeat_char(1, vertical));
  }
}

void apply_colours(Screen& screen, const LayoutStep& step) {
  // Keeping the foreground keeps the background too, whatever the step gives for it.
  if (step.foreground == keep_colour) return;
  if (step.background == keep_colour) {
    screen.set_color(step.foreground);
  } else {
    screen.set_color(step.foreground, step.background);
  }
}

}  // namespace

std::string padded(int before, std::string_view text, int width) {
  std::string result(static_cast<std::size_t>(before), ' ');
  result += text;
  // Pads but never cuts: padded(2, "abc", 8) adds three trailing blanks, while a longer result
  // stays whole.
  if (static_cast<int>(result.size()) < width) result.append(static_cast<std::size_t>(width) - result.size(), ' ');
  return result;
}

void draw_layout(Screen& screen, std::span<const LayoutStep> steps) {
  for (const LayoutStep& step : steps) {
    // Must come first, since a text-mode clear fills the cells with the current colours.
    apply_colours(screen, step);
    switch (step.kind) {
      case LayoutStep::Kind::clear: screen.clear_screen(); break;
      case LayoutStep::Kind::line: item(screen, step.row, step.column, step.text); break;
      case LayoutStep::Kind::box:
        box_edge(screen, step.row, top_left, top_right);
        box_sides(screen, step.row + 1, step.last_row - 1);
        box_edge(screen, step.last_row, bottom_left, bottom_right);
        break;
      case LayoutStep::Kind::box_top:
        box_edge(screen, step.row, top_left, top_right);
        box_sides(screen, step.row + 1, step.last_row - 1);
        break;
      case LayoutStep::Kind::box_bottom:
        // The bottom edge of the menu box: the run first, then the corners.
        item(screen, step.last_row, box_left + 1, repeat_char(box_inner_width, horizontal));
        item(screen, step.last_row, box_left, repeat_char(1, bottom_left));
        item(screen, step.last_row, box_right, repeat_char(1, bottom_right));
        break;
      case LayoutStep::Kind::shadow:
        for (int row = step.row + 1; row <= step.last_row; ++row) item(screen, row, box_right + 1, "  ");
        // Columns 22 to 64, ending level with the two-column strip at 63 and 64.
        item(screen, step.last_row + 1, box_left + 2, std::string(43, ' '));
        break;
    }
  }
}

}  // namespace qn
