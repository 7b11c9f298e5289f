#pragma once
#include <array>
#include <string>

#include "screen/cp437.h"
#include "screen/screen.h"

namespace qn::testing {

// A row of the screen as its glyphs, in UTF-8.
inline std::string row_text(const Screen& screen, int row) {
  std::string codes;
  for (int column = 1; column <= Screen::columns; ++column) codes += static_cast<char>(screen.code_at(row, column));
  return cp437_to_utf8(codes);
}

// A row of a text-mode screen's colour pairs as one letter a cell:
// c = 1 on 3, C = 0 on 3, w = 15 on 1, y = 14 on 1, k = 0 on 0, g = 0 on 7; ? = any other.
inline std::string row_colours(const Screen& screen, int row) {
  std::string letters;
  for (int column = 1; column <= Screen::columns; ++column) {
    switch (screen.attribute_at(row, column)) {
      case 0x31: letters += 'c'; break;
      case 0x30: letters += 'C'; break;
      case 0x1F: letters += 'w'; break;
      case 0x1E: letters += 'y'; break;
      case 0x00: letters += 'k'; break;
      case 0x70: letters += 'g'; break;
      default: letters += '?'; break;
    }
  }
  return letters;
}

// A text-mode screen as it stands, for comparing whole screens after the fact.
struct WaitingScreen {
  std::array<std::string, Screen::text_rows> text;
  std::array<std::string, Screen::text_rows> colours;
  int cursor_row = 0;
  int cursor_column = 0;
  int beeps = 0;
};

inline WaitingScreen capture_text_screen(const Screen& screen) {
  WaitingScreen seen;
  for (int row = 1; row <= Screen::text_rows; ++row) {
    seen.text[row - 1] = row_text(screen, row);
    seen.colours[row - 1] = row_colours(screen, row);
  }
  seen.cursor_row = screen.cursor_row();
  seen.cursor_column = screen.cursor_column();
  seen.beeps = screen.beeps();
  return seen;
}

}  // namespace qn::testing
