#include "host/terminal/line_art_cells.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "screen/cp437.h"

namespace qn {
namespace {

constexpr int rows = Screen::graphics_rows;
constexpr int columns = Screen::columns;

using Grounds = std::array<std::uint8_t, static_cast<std::size_t>(rows* columns)>;

// Which sides of a cell a line leaves by.
enum Side : std::uint8_t { up = 1, down = 2, left = 4, right = 8 };

char32_t line_glyph(std::uint8_t sides) {
  static constexpr std::array<char32_t, 16> glyphs = {
      U' ',  // none
      U'│',  // up: a line's end shows the whole line, never half of it
      U'│',  // down
      U'│',  // up down
      U'─',  // left
      U'┘',  // up left
      U'┐',  // down left
      U'┤',  // up down left
      U'─',  // right
      U'└',  // up right
      U'┌',  // down right
      U'├',  // up down right
      U'─',  // left right
      U'┴',  // up left right
      U'┬',  // down left right
      U'┼',  // all four
  };
  return glyphs[sides & 15];
}

struct Grid {
  std::array<std::uint8_t, static_cast<std::size_t>(rows* columns)> sides{};
  std::array<std::uint8_t, static_cast<std::size_t>(rows* columns)> colour{};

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

std::uint8_t ground_at(const Grounds& grounds, int row, int column) {
  return grounds[static_cast<std::size_t>(std::clamp(row, 0, rows - 1) * columns + std::clamp(column, 0, columns - 1))];
}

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

bool is_plain(const LineStroke& s) { return s.figure < 0 && s.straight(); }

// A rectangle of four plain strokes, in pixels, and which strokes its sides are.
struct Rectangle {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::array<std::size_t, 4> sides{};
  bool encloses(const Rectangle& r) const { return x1 < r.x1 && r.x2 < x2 && y1 < r.y1 && r.y2 < y2; }
  bool has_side(std::size_t stroke) const { return std::find(sides.begin(), sides.end(), stroke) != sides.end(); }
};

// The rectangles among the plain strokes, in whatever order their sides were drawn.
std::vector<Rectangle> rectangles_of(const LineArt& art) {
  std::vector<std::size_t> across;
  std::vector<std::size_t> upright;
  for (std::size_t i = 0; i < art.strokes.size(); ++i) {
    const LineStroke& s = art.strokes[i];
    if (!is_plain(s) || (s.x1 == s.x2 && s.y1 == s.y2)) continue;
    (s.y1 == s.y2 ? across : upright).push_back(i);
  }
  const auto spans = [](int a, int b, int from, int to) { return std::min(a, b) == from && std::max(a, b) == to; };
  std::vector<Rectangle> found;
  for (std::size_t top : across) {
    const LineStroke& t = art.strokes[top];
    const int x1 = std::min(t.x1, t.x2);
    const int x2 = std::max(t.x1, t.x2);
    for (std::size_t bottom : across) {
      const LineStroke& b = art.strokes[bottom];
      if (b.y1 <= t.y1 || !spans(b.x1, b.x2, x1, x2)) continue;
      std::optional<std::size_t> left_side;
      std::optional<std::size_t> right_side;
      for (std::size_t side : upright) {
        const LineStroke& v = art.strokes[side];
        if (!spans(v.y1, v.y2, t.y1, b.y1)) continue;
        if (v.x1 == x1) left_side = side;
        if (v.x1 == x2) right_side = side;
      }
      if (left_side && right_side) {
        found.push_back(Rectangle{x1, t.y1, x2, b.y1, {top, bottom, *left_side, *right_side}});
      }
    }
  }
  return found;
}

// A filled panel drawn inside another box, as the parts list inside the
// frame. In the middle of its cells, its lines would stand in cells half of
// the fill and half not, and its bottom in the very row of the frame's own
// line, the two boxes run together; so each side runs along the edge of the
// fill instead, where the picture has it, and the frame's colour shows
// between the two.
struct Panel {
  Rectangle box;
  int top = 0, bottom = 0, left = 0, right = 0;  // the cells its sides fall in
  // A side whose own cell is of the fill runs along the cell's outer edge;
  // any other along its edge next to the fill.
  bool top_filled = false, bottom_filled = false, left_filled = false, right_filled = false;
  // A side in the cells of another line leaves them to it: the edge of the
  // fill shows where the side runs.
  bool top_shown = true, bottom_shown = true, left_shown = true, right_shown = true;

  // Where the sides' lines run, corner to corner.
  int first_row() const { return top_filled ? top : top + 1; }
  int last_row() const { return bottom_filled ? bottom : bottom - 1; }
  int first_column() const { return left_filled ? left : left + 1; }
  int last_column() const { return right_filled ? right : right - 1; }
  bool holds(const LineStroke& s) const {
    return box.x1 <= std::min(s.x1, s.x2) && std::max(s.x1, s.x2) <= box.x2 && box.y1 <= std::min(s.y1, s.y2) &&
           std::max(s.y1, s.y2) <= box.y2;
  }
};

// Whether a plain stroke that is not one of the box's sides runs along a
// row (or column) through any of the cells from `first` to `last` in it.
bool shares_cells(const LineArt& art, const Rectangle& box, bool across, int line, int first, int last) {
  for (std::size_t i = 0; i < art.strokes.size(); ++i) {
    const LineStroke& s = art.strokes[i];
    if (!is_plain(s) || box.has_side(i)) continue;
    if (across && s.y1 == s.y2 && row_of(s.y1) == line && column_of(std::max(std::min(s.x1, s.x2), 0)) <= last &&
        column_of(std::max(s.x1, s.x2)) >= first) {
      return true;
    }
    if (!across && s.x1 == s.x2 && column_of(s.x1) == line && row_of(std::max(std::min(s.y1, s.y2), 0)) <= last &&
        row_of(std::max(s.y1, s.y2)) >= first) {
      return true;
    }
  }
  return false;
}

std::vector<Panel> panels_of(const LineArt& art, const Grounds& grounds) {
  const std::vector<Rectangle> boxes = rectangles_of(art);
  std::vector<Panel> panels;
  for (const Rectangle& box : boxes) {
    const bool nested = std::any_of(boxes.begin(), boxes.end(), [&](const Rectangle& o) { return o.encloses(box); });
    if (!nested) continue;
    Panel p{box, row_of(box.y1), row_of(box.y2), column_of(box.x1), column_of(box.x2)};
    if (p.bottom - p.top < 2 || p.right - p.left < 2) continue;  // no cell of its own inside
    const int middle_row = (p.top + p.bottom) / 2;
    const int middle_column = (p.left + p.right) / 2;
    const std::uint8_t fill = ground_at(grounds, middle_row, middle_column);
    // An outline on the ground around it, as the regulator's box, keeps its lines in the middle.
    if (fill == ground_at(grounds, p.top - 1, middle_column)) continue;
    p.top_filled = ground_at(grounds, p.top, middle_column) == fill;
    p.bottom_filled = ground_at(grounds, p.bottom, middle_column) == fill;
    p.left_filled = ground_at(grounds, middle_row, p.left) == fill;
    p.right_filled = ground_at(grounds, middle_row, p.right) == fill;
    // Two sides along their cells' outer edges would meet in a corner no character draws.
    if ((p.top_filled || p.bottom_filled) && (p.left_filled || p.right_filled)) continue;
    p.top_shown = !shares_cells(art, box, true, p.top, p.first_column(), p.last_column());
    p.bottom_shown = !shares_cells(art, box, true, p.bottom, p.first_column(), p.last_column());
    p.left_shown = !shares_cells(art, box, false, p.left, p.first_row(), p.last_row());
    p.right_shown = !shares_cells(art, box, false, p.right, p.first_row(), p.last_row());
    panels.push_back(p);
  }
  return panels;
}

// A line inside a panel that ends on its sides, as the parts list's column
// rule, ends where the panel's lines now run.
LineStroke within_panel(const LineStroke& s, const Panel& p) {
  LineStroke cut = s;
  if (s.x1 == s.x2) {
    cut.y1 = std::max(std::min(s.y1, s.y2), p.first_row() * Screen::cell_height);
    cut.y2 = std::min(std::max(s.y1, s.y2), p.last_row() * Screen::cell_height + Screen::cell_height - 1);
  } else {
    cut.x1 = std::max(std::min(s.x1, s.x2), p.first_column() * Screen::cell_width);
    cut.x2 = std::min(std::max(s.x1, s.x2), p.last_column() * Screen::cell_width + Screen::cell_width - 1);
  }
  return cut;
}

// Writes figures' characters over the lines.
class Stamper {
 public:
  Stamper(TerminalFrame& frame, const Grounds& grounds, const Grid& lines, const Screen& screen)
      : frame_(frame), grounds_(grounds), lines_(lines), screen_(screen) {}

  // Whether a line of the drawing passes through the cell.
  bool has_line(int row, int column) const {
    return Grid::inside(row, column) && lines_.sides[static_cast<std::size_t>(row * columns + column)] != 0;
  }
  // Whether text was written into the cell: a label, which parts keep clear of.
  bool has_text(int row, int column) const {
    if (!Grid::inside(row, column)) return false;
    const std::uint8_t code = screen_.code_at(row + 1, column + 1);
    return code != 0 && code != ' ';
  }

  void put(int row, int column, char32_t glyph, std::uint8_t ink) {
    if (!Grid::inside(row, column)) return;
    frame_.at(row + 1, column + 1) = TerminalCell{
        glyph, Pen{CellColour::palette(ink), CellColour::palette(ground_at(grounds_, row, column)), false}};
  }
  // A row of characters from `column` on, one cell each; a blank leaves its cell as it is.
  void put_row(int row, int column, std::u32string_view glyphs, std::uint8_t ink) {
    for (char32_t glyph : glyphs) {
      if (glyph != U' ') put(row, column, glyph, ink);
      ++column;
    }
  }

 private:
  TerminalFrame& frame_;
  const Grounds& grounds_;
  const Grid& lines_;
  const Screen& screen_;
};

void stamp_panel(Stamper& out, const Panel& p, const LineArt& art) {
  const auto ink = [&](std::size_t side) { return art.strokes[p.box.sides[side]].colour; };
  for (int column = p.first_column(); column <= p.last_column(); ++column) {
    if (p.top_shown) out.put(p.top, column, p.top_filled ? U'▔' : U'▁', ink(0));
    if (p.bottom_shown) out.put(p.bottom, column, p.bottom_filled ? U'▁' : U'▔', ink(1));
  }
  for (int row = p.first_row(); row <= p.last_row(); ++row) {
    if (p.left_shown) out.put(row, p.left, p.left_filled ? U'▏' : U'▕', ink(2));
    if (p.right_shown) out.put(row, p.right, p.right_filled ? U'▕' : U'▏', ink(3));
  }
}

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

// The characters of the figures. The lines are a cell apart, so a figure's
// parts are drawn to touch across the edges of their cells: a triangle's
// slopes run from corner to corner, a bar or plate meets its lead in one
// character, and the half lines ╺ ╸ end a plate or bar in the middle of a
// cell, which keeps half a cell between it and a label beside it.
void stamp_figure(Stamper& out, const LineArt& art, std::size_t index, const Figure* transistor) {
  const Figure& f = art.figures[index];
  const int row = row_of(f.y);
  const int column = column_of(f.x);
  const std::uint8_t ink = f.colour;
  switch (f.kind) {
    case FigureKind::part: return;
    case FigureKind::junction_dot: out.put(row, column, U'●', ink); return;
    case FigureKind::terminal: {
      // A terminal beside a label stands one cell further along its wire.
      int at = column;
      if (out.has_text(row, column - 1) && out.has_line(row, column + 1) && !out.has_text(row, column + 1)) {
        at = column + 1;
      } else if (out.has_text(row, column + 1) && out.has_line(row, column - 1) && !out.has_text(row, column - 1)) {
        at = column - 1;
      }
      out.put(row, at, U'○', ink);
      return;
    }
    case FigureKind::ground: {
      // The lead ends on a double bar, the short third bar just under it: one
      // joined column, as ⏚ would be. One row higher where a line runs just below.
      const int top = out.has_line(row + 1, column) ? row - 1 : row;
      out.put_row(top, column - 1, U"═╧═", ink);
      out.put(top + 1, column, U'▔', ink);
      return;
    }
    case FigureKind::capacitor: {
      // Two heavy plates, one row each, the leads meeting them from above and below.
      const int plate = top_bar_row(art, index, row + 3);
      out.put_row(plate, column - 1, U"╺┷╸", ink);
      out.put_row(plate + 1, column - 1, U"╺┯╸", ink);
      return;
    }
    // A diode standing upright is a triangle three cells wide, its slopes
    // meeting at the bar, and a bar across the lead; the bar keeps the row of
    // the label beside it, the triangle takes the free row next to it.
    case FigureKind::diode_up:
      out.put_row(row, column - 1, U"╺┷╸", ink);
      out.put_row(row + 1, column - 1, U"╱▲╲", ink);
      return;
    case FigureKind::diode_down:
      out.put_row(row - 1, column - 1, U"╲▼╱", ink);
      out.put_row(row, column - 1, U"╺┯╸", ink);
      return;
    // Lying in a wire, a diode is the full triangle against the heavy bar.
    case FigureKind::diode_left: out.put_row(row, column - 1, U"┨◀", ink); return;
    case FigureKind::diode_right: out.put_row(row, column - 1, U"▶┠", ink); return;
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
    case FigureKind::wiper_left: out.put(row, column, U'◄', ink); return;
    case FigureKind::transistor:
      // Emitter and collector slope down from the wire to meet the base bar
      // between their feet, and the base lead leaves the bar downwards. The
      // envelope is a rounded outline the wire crosses either side, open at
      // the top where the label stands, the base lead passing out through
      // its bottom.
      out.put_row(row - 2, column - 3, U"╭     ╮", ink);
      out.put_row(row - 1, column - 3, U"┼ ╲▂╱─┼", ink);
      out.put_row(row, column - 3, U"╰──┼──╯", ink);
      return;
    case FigureKind::emitter_in:
    case FigureKind::emitter_out: {
      // On the emitter lead where it leaves the wire, pointing along the lead
      // in towards the base or out, away from it.
      const char32_t arrow = f.kind == FigureKind::emitter_in ? U'◢' : U'◤';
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
  Grounds grounds{};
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
  const std::vector<Panel> panels = panels_of(art, grounds);
  Grid grid;
  for (std::size_t i = 0; i < art.strokes.size(); ++i) {
    const LineStroke& s = art.strokes[i];
    if (!is_wire(s, art)) continue;
    const auto panel = std::find_if(panels.begin(), panels.end(), [&](const Panel& p) { return p.holds(s); });
    if (panel == panels.end()) {
      lay_line(grid, s);
    } else if (!panel->box.has_side(i)) {
      lay_line(grid, within_panel(s, *panel));
    }
  }

  TerminalFrame frame;
  frame.rows = rows;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const auto i = static_cast<std::size_t>(row * columns + column);
      frame.at(row + 1, column + 1) = TerminalCell{
          line_glyph(grid.sides[i]),
          Pen{CellColour::palette(grid.sides[i] ? grid.colour[i] : 7), CellColour::palette(grounds[i]), false}};
    }
  }

  const Figure* transistor = nullptr;
  for (const Figure& f : art.figures) {
    if (f.kind == FigureKind::transistor) transistor = &f;
  }
  Stamper stamper(frame, grounds, grid, screen);
  for (const Panel& panel : panels) stamp_panel(stamper, panel, art);
  for (std::size_t i = 0; i < art.figures.size(); ++i) stamp_figure(stamper, art, i, transistor);
  lay_text_cells(screen, frame);
  return frame;
}

}  // namespace qn
