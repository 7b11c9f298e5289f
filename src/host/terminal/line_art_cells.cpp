#include "host/terminal/line_art_cells.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "screen/cp437.h"

namespace qn {
namespace {

constexpr int rows = Screen::graphics_rows;
constexpr int columns = Screen::columns;

// Which sides of a cell a line leaves by.
enum Side : std::uint8_t { up = 1, down = 2, left = 4, right = 8 };

char32_t line_glyph(std::uint8_t sides) {
  static constexpr std::array<char32_t, 16> glyphs = {
      U' ',       // none
      U'│',       // up: a line's end shows the whole line, never half of it
      U'│',       // down
      U'│',       // up down
      U'─',       // left
      U'┘',       // up left
      U'┐',       // down left
      U'┤',       // up down left
      U'─',       // right
      U'└',       // up right
      U'┌',       // down right
      U'├',       // up down right
      U'─',       // left right
      U'┴',       // up left right
      U'┬',       // down left right
      U'┼',       // all four
  };
  return glyphs[sides & 15];
}

struct Grid {
  std::array<std::uint8_t, static_cast<std::size_t>(rows * columns)> sides{};
  std::array<std::uint8_t, static_cast<std::size_t>(rows * columns)> colour{};

  static bool inside(int row, int column) { return row >= 0 && row < rows && column >= 0 && column < columns; }
  void mark(int row, int column, std::uint8_t side, std::uint8_t ink) {
    if (!inside(row, column)) return;
    const auto i = static_cast<std::size_t>(row * columns + column);
    sides[i] |= side;
    colour[i] = ink;
  }
};

int column_of(int x) { return x < 0 ? -1 : x / Screen::cell_width; }
int row_of(int y) { return y < 0 ? -1 : y / Screen::cell_height; }

// A straight stroke as the sides it crosses between the cells it passes through.
void lay_line(Grid& grid, const LineStroke& s) {
  if (s.y1 == s.y2) {
    if (s.y1 < 0 || s.y1 >= Screen::height) return;
    const int from = column_of(std::clamp(std::min(s.x1, s.x2), 0, Screen::width - 1));
    const int to = column_of(std::clamp(std::max(s.x1, s.x2), 0, Screen::width - 1));
    const int row = row_of(s.y1);
    for (int column = from; column < to; ++column) {
      grid.mark(row, column, right, s.colour);
      grid.mark(row, column + 1, left, s.colour);
    }
  } else if (s.x1 == s.x2) {
    if (s.x1 < 0 || s.x1 >= Screen::width) return;
    const int from = row_of(std::clamp(std::min(s.y1, s.y2), 0, Screen::height - 1));
    const int to = row_of(std::clamp(std::max(s.y1, s.y2), 0, Screen::height - 1));
    const int column = column_of(s.x1);
    for (int row = from; row < to; ++row) {
      grid.mark(row, column, down, s.colour);
      grid.mark(row + 1, column, up, s.colour);
    }
  }
}

// Which strokes of a figure are wires: a resistor's straight runs are its
// leads, a capacitor's vertical strokes are its leads; everything else of a
// figure is drawn by the figure's own characters.
bool is_wire(const LineStroke& s, const LineArt& art) {
  if (!s.straight()) return false;
  if (s.figure < 0) return true;
  const auto index = static_cast<std::size_t>(s.figure);
  if (index >= art.figures.size()) return false;
  switch (art.figures[index].kind) {
    case FigureKind::resistor: return true;
    case FigureKind::capacitor: return s.x1 == s.x2;
    default: return false;
  }
}

// Writes figures' characters over the lines.
class Stamper {
 public:
  Stamper(TerminalFrame& frame, const std::array<std::uint8_t, static_cast<std::size_t>(rows * columns)>& grounds,
          const Grid& lines)
      : frame_(frame), grounds_(grounds), lines_(lines) {}

  // Whether a line of the drawing passes through the cell.
  bool has_line(int row, int column) const {
    return Grid::inside(row, column) && lines_.sides[static_cast<std::size_t>(row * columns + column)] != 0;
  }

  void put(int row, int column, char32_t glyph, std::uint8_t ink) {
    if (!Grid::inside(row, column)) return;
    const std::uint8_t ground = grounds_[static_cast<std::size_t>(row * columns + column)];
    frame_.at(row + 1, column + 1) = TerminalCell{glyph, Pen{CellColour::palette(ink), CellColour::palette(ground), false}};
  }

 private:
  TerminalFrame& frame_;
  const std::array<std::uint8_t, static_cast<std::size_t>(rows * columns)>& grounds_;
  const Grid& lines_;
};

struct Box {
  int x1 = Screen::width, y1 = Screen::height, x2 = -1, y2 = -1;
  bool empty() const { return x2 < x1; }
};

// The bounding box of a figure's slanted strokes: a resistor's zig-zag.
Box slanted_extent(const LineArt& art, std::size_t figure) {
  Box box;
  for (const LineStroke& s : art.strokes) {
    if (s.figure != static_cast<int>(figure) || s.straight()) continue;
    box.x1 = std::min({box.x1, s.x1, s.x2});
    box.x2 = std::max({box.x2, s.x1, s.x2});
    box.y1 = std::min({box.y1, s.y1, s.y2});
    box.y2 = std::max({box.y2, s.y1, s.y2});
  }
  return box;
}

// The row of a figure's topmost horizontal stroke: a capacitor's first plate.
int top_bar_row(const LineArt& art, std::size_t figure, int otherwise) {
  int top = -1;
  for (const LineStroke& s : art.strokes) {
    if (s.figure != static_cast<int>(figure) || s.y1 != s.y2 || s.x1 == s.x2) continue;
    if (top < 0 || s.y1 < top) top = s.y1;
  }
  return top < 0 ? otherwise : row_of(top);
}

void stamp_figure(Stamper& out, const LineArt& art, std::size_t index, const Figure* transistor) {
  const Figure& f = art.figures[index];
  const int row = row_of(f.y);
  const int column = column_of(f.x);
  const std::uint8_t ink = f.colour;
  switch (f.kind) {
    case FigureKind::part:
      return;
    case FigureKind::junction_dot:
      out.put(row, column, U'●', ink);
      return;
    case FigureKind::terminal:
      out.put(row, column, U'○', ink);
      return;
    case FigureKind::ground: {
      // Three bars narrowing downwards: a wide one the lead ends on, a double
      // one below; one row higher where a line runs just below.
      const int top = out.has_line(row + 1, column) ? row - 1 : row;
      out.put(top, column - 1, U'─', ink);
      out.put(top, column, U'┴', ink);
      out.put(top, column + 1, U'─', ink);
      out.put(top + 1, column, U'═', ink);
      return;
    }
    case FigureKind::capacitor: {
      // Two heavy plates, one row each, the leads meeting them from above and below.
      const int plate = top_bar_row(art, index, row + 3);
      out.put(plate, column - 1, U'━', ink);
      out.put(plate, column, U'┷', ink);
      out.put(plate, column + 1, U'━', ink);
      out.put(plate + 1, column - 1, U'━', ink);
      out.put(plate + 1, column, U'┯', ink);
      out.put(plate + 1, column + 1, U'━', ink);
      return;
    }
    case FigureKind::diode_up:
      out.put(row, column, U'┷', ink);
      out.put(row + 1, column, U'▲', ink);
      return;
    case FigureKind::diode_down:
      out.put(row, column, U'▼', ink);
      out.put(row + 1, column, U'┯', ink);
      return;
    case FigureKind::diode_left:
      out.put(row, column - 1, U'┨', ink);
      out.put(row, column, U'◄', ink);
      return;
    case FigureKind::diode_right:
      out.put(row, column - 1, U'►', ink);
      out.put(row, column, U'┠', ink);
      return;
    case FigureKind::resistor: {
      const Box zigzag = slanted_extent(art, index);
      if (zigzag.empty()) return;
      bool falling = true;
      if (zigzag.x2 - zigzag.x1 >= zigzag.y2 - zigzag.y1) {
        const int along = row_of((zigzag.y1 + zigzag.y2) / 2);
        for (int c = column_of(std::max(zigzag.x1, 0)); c <= column_of(std::min(zigzag.x2, Screen::width - 1)); ++c) {
          out.put(along, c, falling ? U'╲' : U'╱', ink);
          falling = !falling;
        }
      } else {
        const int along = column_of((zigzag.x1 + zigzag.x2) / 2);
        for (int r = row_of(std::max(zigzag.y1, 0)); r <= row_of(std::min(zigzag.y2, Screen::height - 1)); ++r) {
          out.put(r, along, falling ? U'╲' : U'╱', ink);
          falling = !falling;
        }
      }
      return;
    }
    case FigureKind::wiper_left:
      out.put(row, column, U'◄', ink);
      return;
    case FigureKind::transistor:
      // Emitter and collector slanting down to the base bar, the base lead
      // leaving it downwards, the envelope as brackets either side.
      out.put(row - 1, column - 1, U'╲', ink);
      out.put(row - 1, column, U' ', ink);
      out.put(row - 1, column + 1, U'╱', ink);
      out.put(row - 1, column + 2, U'─', ink);
      out.put(row, column - 2, U'(', ink);
      out.put(row, column - 1, U'━', ink);
      out.put(row, column, U'┯', ink);
      out.put(row, column + 1, U'━', ink);
      out.put(row, column + 2, U')', ink);
      return;
    case FigureKind::emitter_in:
    case FigureKind::emitter_out: {
      // On the emitter lead just outside the envelope, pointing in or out.
      const char32_t arrow = f.kind == FigureKind::emitter_in ? U'►' : U'◄';
      if (transistor) {
        out.put(row_of(transistor->y) - 1, column_of(transistor->x) - 2, arrow, ink);
      } else {
        out.put(row, column, arrow, ink);
      }
      return;
    }
  }
}

}  // namespace

void lay_text_cells(const Screen& screen, TerminalFrame& frame) {
  for (int row = 1; row <= frame.rows; ++row) {
    for (int column = 1; column <= TerminalFrame::columns; ++column) {
      const std::uint8_t code = screen.code_at(row, column);
      if (code == 0) continue;
      std::array<int, 16> counts{};
      const int x0 = (column - 1) * Screen::cell_width;
      const int y0 = (row - 1) * Screen::cell_height;
      for (int y = y0; y < y0 + Screen::cell_height; ++y) {
        for (int x = x0; x < x0 + Screen::cell_width; ++x) ++counts[screen.pixel(x, y) & 15];
      }
      int ink = 0;
      int ink_count = 0;
      for (int i = 1; i < 16; ++i) {
        if (counts[static_cast<std::size_t>(i)] > ink_count) {
          ink = i;
          ink_count = counts[static_cast<std::size_t>(i)];
        }
      }
      // A blank (or a glyph with no ink left) shows as a black cell.
      frame.at(row, column) = TerminalCell{cp437_to_unicode(code),
                                           Pen{CellColour::palette(ink == 0 ? 7 : ink), CellColour::palette(0), false}};
    }
  }
}

TerminalFrame line_art_frame(const Screen& screen) {
  // Each cell's ground: the commonest colour among its pixels. Most cells are
  // of one colour, which eight pixels at a time tell quickly.
  std::array<std::uint8_t, static_cast<std::size_t>(rows * columns)> grounds{};
  const std::vector<std::uint8_t>& pixels = screen.pixels();
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const std::uint8_t* cell = pixels.data() + static_cast<std::size_t>(row * Screen::cell_height * Screen::width +
                                                                          column * Screen::cell_width);
      std::uint64_t first = 0;
      std::memcpy(&first, cell, sizeof first);
      bool plain = (first & 0xff) * 0x0101010101010101u == first;
      for (int y = 1; plain && y < Screen::cell_height; ++y) {
        std::uint64_t line = 0;
        std::memcpy(&line, cell + y * Screen::width, sizeof line);
        plain = line == first;
      }
      std::uint8_t ground = static_cast<std::uint8_t>(first & 15);
      if (!plain) {
        std::array<int, 16> counts{};
        for (int y = 0; y < Screen::cell_height; ++y) {
          for (int x = 0; x < Screen::cell_width; ++x) ++counts[cell[y * Screen::width + x] & 15];
        }
        ground = static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
      }
      grounds[static_cast<std::size_t>(row * columns + column)] = ground;
    }
  }

  const LineArt& art = screen.line_art();
  Grid grid;
  for (const LineStroke& s : art.strokes) {
    if (is_wire(s, art)) lay_line(grid, s);
  }

  TerminalFrame frame;
  frame.rows = rows;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const auto i = static_cast<std::size_t>(row * columns + column);
      frame.at(row + 1, column + 1) =
          TerminalCell{line_glyph(grid.sides[i]),
                       Pen{CellColour::palette(grid.sides[i] ? grid.colour[i] : 7), CellColour::palette(grounds[i]), false}};
    }
  }

  const Figure* transistor = nullptr;
  for (const Figure& f : art.figures) {
    if (f.kind == FigureKind::transistor) transistor = &f;
  }
  Stamper stamper(frame, grounds, grid);
  for (std::size_t i = 0; i < art.figures.size(); ++i) stamp_figure(stamper, art, i, transistor);
  lay_text_cells(screen, frame);
  return frame;
}

}  // namespace qn
