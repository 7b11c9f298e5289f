#include "screen/screen.h"

#include <algorithm>

#include "screen/cell_attribute.h"
#include "screen/format_single.h"
#include "screen/prefault.h"

namespace qn {

Screen::Screen(Host& host) : host_(host) {
  // The surface is 75 pages that every graphics screen writes at once.
  pixels_.reserve(static_cast<std::size_t>(width * height));
  prefault_for_writing(pixels_.data(), pixels_.capacity());
  pixels_.resize(static_cast<std::size_t>(width * height), 0);
  clear_cells(32);
}

std::uint8_t Screen::attribute_for(int foreground, int background) {
  return CellAttribute::encode(foreground, background);
}

void Screen::clear_cells(std::uint8_t code) {
  const std::uint8_t attribute = attribute_for(foreground_, background_);
  for (Cell& c : cells_) c = Cell{code, attribute};
}

void Screen::set_text_mode() {
  if (mode_ == ScreenMode::text) return;  // already there: not even a clear
  mode_ = ScreenMode::text;
  clear_cells(32);
  move_cursor(1, 1);
}

void Screen::clear_screen() {
  if (mode_ == ScreenMode::graphics) {
    clear_surface();
    clear_cells(0);
  } else {
    clear_cells(32);
  }
  move_cursor(1, 1);
}

void Screen::set_color(int foreground) { foreground_ = foreground; }

void Screen::set_color(int foreground, int background) {
  foreground_ = foreground;
  background_ = background;
}

void Screen::set_cursor(int row, int column) {
  move_cursor(std::clamp(row, 1, rows()), std::clamp(column, 1, columns));
}

void Screen::move_cursor(int row, int column) {
  cursor_row_ = row;
  cursor_column_ = column;
  count_change();
}

void Screen::print_text(std::string_view text, bool newline_after) {
  // A text that does not fit in the rest of the row starts on the next one,
  // unless it already starts in column 1, where it is simply written and wraps.
  const int room = (columns + 1) - cursor_column_;
  if (cursor_column_ != 1 && (text.size() >= 256 || static_cast<int>(text.size()) > room)) {
    newline();
  }
  for (char ch : text) write_character(static_cast<std::uint8_t>(ch));
  if (newline_after) newline();
}

void Screen::print_number(float value) { print_text(format_single(value) + " ", false); }

void Screen::beep() {
  ++beeps_;
  host_.sound_bell();
}

void Screen::write_character(std::uint8_t code) {
  switch (code) {
    case 7: beep(); return;
    case 9:  // blanks up to the next column of the form 8k + 1
      do {
        put_glyph(32);
      } while ((cursor_column_ - 1) % 8 != 0);
      return;
    case 10:
    case 13: newline(); return;
    case 11: move_cursor(1, 1); return;
    case 12: clear_screen(); return;
    case 28:  // past the end stays past the end
      move_cursor(cursor_row_, cursor_column_ < columns ? cursor_column_ + 1 : cursor_column_);
      return;
    case 29: move_cursor(cursor_row_, std::clamp(cursor_column_ - 1, 1, columns)); return;
    case 30: move_cursor(std::max(cursor_row_ - 1, 1), cursor_column_); return;
    case 31: move_cursor(std::min(cursor_row_ + 1, rows()), cursor_column_); return;
    default: put_glyph(code);
  }
}

void Screen::put_glyph(std::uint8_t code) {
  // Past the end of a row the move to the next row happens only now.
  if (cursor_column_ > columns) newline();
  Cell& target = cell(cursor_row_, cursor_column_);
  target.code = code;
  if (mode_ == ScreenMode::graphics) {
    render_cell(cursor_row_, cursor_column_, code);
  } else {
    target.attribute = attribute_for(foreground_, background_);
  }
  move_cursor(cursor_row_, cursor_column_ + 1);
}

void Screen::newline() {
  // A newline on the window's bottom row, or on the last row below it,
  // scrolls the window; the last row itself never moves.
  if (cursor_row_ >= window_bottom()) {
    scroll_window();
    move_cursor(window_bottom(), 1);
  } else {
    move_cursor(cursor_row_ + 1, 1);
  }
}

void Screen::scroll_window() {
  const int bottom = window_bottom();
  const auto row_begin = [this](int row) { return cells_.begin() + static_cast<std::ptrdiff_t>((row - 1) * columns); };
  std::copy(row_begin(2), row_begin(bottom + 1), row_begin(1));
  if (mode_ == ScreenMode::graphics) {
    std::fill(row_begin(bottom), row_begin(bottom + 1), Cell{32, 0});
    scroll_surface();
  } else {
    std::fill(row_begin(bottom), row_begin(bottom + 1), Cell{32, attribute_for(foreground_, background_)});
  }
}

std::string repeat_char(int count, std::uint8_t code) {
  return std::string(static_cast<std::size_t>(std::max(count, 0)), static_cast<char>(code));
}

}  // namespace qn
