#pragma once
#include <array>
#include <cstdint>

#include "screen/screen.h"

namespace qn {

// How many colours the terminal is told to show.
enum class ColourDepth { ansi16, truecolour };

// A colour as a cell asks for it: one of the 16 standard colours, or 24-bit colour.
struct CellColour {
  std::uint32_t value = 0;  // a palette index, or 0xRRGGBB when direct
  bool direct = false;

  static constexpr CellColour palette(int index) { return {static_cast<std::uint32_t>(index & 15), false}; }
  static constexpr CellColour rgb(std::uint32_t packed) { return {packed & 0xffffffu, true}; }
  constexpr bool operator==(const CellColour&) const = default;
};

// The colours and blinking a run of cells is written in.
struct Pen {
  CellColour foreground = CellColour::palette(7);
  CellColour background = CellColour::palette(0);
  bool blink = false;
  constexpr bool operator==(const Pen&) const = default;
};

struct TerminalCell {
  char32_t glyph = U' ';
  Pen pen{};
  constexpr bool operator==(const TerminalCell&) const = default;
};

// What the terminal should show in the top left 80 columns: 25 rows in text
// mode, 30 in graphics mode.
struct TerminalFrame {
  static constexpr int columns = Screen::columns;
  int rows = Screen::text_rows;
  std::array<TerminalCell, static_cast<std::size_t>(Screen::columns* Screen::max_rows)> cells{};

  TerminalCell& at(int row, int column) { return cells[static_cast<std::size_t>((row - 1) * columns + (column - 1))]; }
  const TerminalCell& at(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
  }
  bool operator==(const TerminalFrame&) const = default;
};

// The cells of a text-mode screen, each code as its code page 437 glyph.
TerminalFrame text_mode_frame(const Screen& screen);

// The pen of a text-mode attribute byte: foreground bits 0-3, background 4-6, blink bit 7.
Pen pen_for_attribute(std::uint8_t attribute);

}  // namespace qn
