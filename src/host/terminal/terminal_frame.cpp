#include "host/terminal/terminal_frame.h"

#include "screen/cp437.h"

namespace qn {

Pen pen_for_attribute(std::uint8_t attribute) {
  return Pen{CellColour::palette(attribute & 15), CellColour::palette((attribute >> 4) & 7),
             (attribute & 0x80) != 0};
}

TerminalFrame text_mode_frame(const Screen& screen) {
  TerminalFrame frame;
  frame.rows = Screen::text_rows;
  for (int row = 1; row <= frame.rows; ++row) {
    for (int column = 1; column <= TerminalFrame::columns; ++column) {
      frame.at(row, column) = TerminalCell{cp437_to_unicode(screen.code_at(row, column)),
                                           pen_for_attribute(screen.attribute_at(row, column))};
    }
  }
  return frame;
}

}  // namespace qn
