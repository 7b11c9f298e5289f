/*
 * Turns a text screen's codes and attribute bytes into a frame of Unicode glyphs and pens.
 */
#include "host/terminal/terminal_frame.h"

#include "screen/cell_attribute.h"
#include "screen/cp437.h"

namespace qn {

Pen pen_for_attribute(std::uint8_t attribute) {
  const CellAttribute colours = CellAttribute::decode(attribute);
  // Attribute 0x9E gives foreground 14, background 1 and blinking.
  return Pen{CellColour::palette(colours.foreground), CellColour::palette(colours.background), colours.blinking};
}

TerminalFrame text_mode_frame(const Screen& screen) {
  TerminalFrame frame;
  frame.rows = Screen::text_rows;
  // Rows and columns count from 1: row 2, column 1 is cells[80].
  for (int row = 1; row <= frame.rows; ++row) {
    for (int column = 1; column <= TerminalFrame::columns; ++column) {
      frame.at(row, column) = TerminalCell{cp437_to_unicode(screen.code_at(row, column)),
                                           pen_for_attribute(screen.attribute_at(row, column))};
    }
  }
  return frame;
}

}  // namespace qn
