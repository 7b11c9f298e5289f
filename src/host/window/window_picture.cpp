/*
 * Makes the picture for one blink phase by painting over a steady picture of the screen: blinking
 * cells are blanked first, then the entry cursor is drawn. blinking_parts tells the clock which of
 * these can change, and shares its cursor test with the drawing so that the two agree. Rows and
 * columns count from 1.
 */
#include "host/window/window_picture.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "screen/cell_attribute.h"
#include "screen/screen.h"

namespace qn {
namespace {

constexpr int underline_top = 14;
constexpr int lower_half_top = 8;

void fill_cell_rows(Picture& picture, int row, int column, int first_y, std::uint8_t colour) {
  const int left = (column - 1) * Screen::cell_width;
  for (int y = first_y; y < Screen::cell_height; ++y) {
    std::uint8_t* line = picture.indices.data() +
                         static_cast<std::ptrdiff_t>(((row - 1) * Screen::cell_height + y) * picture.width + left);
    std::fill(line, line + Screen::cell_width, colour);
  }
}

CellAttribute colours_at(const Screen& screen, int row, int column) {
  return CellAttribute::decode(screen.attribute_at(row, column));
}

// The row test keeps the cursor's fill inside the picture; the column is clamped later.
bool text_cursor_visible(const Screen& screen) {
  return screen.mode() == ScreenMode::text && screen.entry_cursor().waiting && screen.entry_cursor().row >= 1 &&
         screen.entry_cursor().row <= screen.rows();
}

}  // namespace

BlinkingParts blinking_parts(const Screen& screen) {
  BlinkingParts parts;
  if (screen.mode() != ScreenMode::text) return parts;
  parts.cursor = text_cursor_visible(screen);
  for (int row = 1; row <= screen.rows() && !parts.characters; ++row) {
    for (int column = 1; column <= Screen::columns; ++column) {
      if (colours_at(screen, row, column).blinking) {
        parts.characters = true;
        break;
      }
    }
  }
  return parts;
}

Picture window_picture(const Screen& screen, BlinkPhase phase) {
  return window_picture(screen, phase, picture_of(screen));
}

// `steady` must show this same screen unchanged, since attributes are read from the screen but
// pixels from `steady`.
Picture window_picture(const Screen& screen, BlinkPhase phase, Picture steady) {
  Picture picture = std::move(steady);
  if (screen.mode() != ScreenMode::text) return picture;
  if (!phase.characters_shown) {
    for (int row = 1; row <= screen.rows(); ++row) {
      for (int column = 1; column <= Screen::columns; ++column) {
        const CellAttribute colours = colours_at(screen, row, column);
        if (colours.blinking) fill_cell_rows(picture, row, column, 0, colours.background);
      }
    }
  }
  // Drawn after the blanking, which would otherwise wipe the cursor from a blinking cell.
  if (phase.cursor_shown && text_cursor_visible(screen)) {
    const EntryCursor& cursor = screen.entry_cursor();
    // Past the end of a row the cursor stays in the last column, where the console leaves it.
    const int column = std::clamp(cursor.column, 1, Screen::columns);
    fill_cell_rows(picture, cursor.row, column, cursor.insert ? lower_half_top : underline_top,
                   colours_at(screen, cursor.row, column).foreground);
  }
  return picture;
}

}  // namespace qn
