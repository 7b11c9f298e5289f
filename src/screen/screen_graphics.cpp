#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "screen/font.h"
#include "screen/region_fill.h"
#include "screen/screen.h"

namespace qn {

namespace {

constexpr std::int64_t surface_width = Screen::width;
constexpr std::int64_t surface_height = Screen::height;

// A colour as a pixel holds it: the palette has 16 entries, so only the low four bits count.
std::uint8_t palette_index(int colour) { return static_cast<std::uint8_t>(colour & 0x0f); }

// A glyph row as the eight pixels of a cell row: byte i (in memory order) is
// 0xff where bit 7 - i of the row is set, so that x 0 is the leftmost pixel.
constexpr std::array<std::uint64_t, 256> make_glyph_row_masks() {
  std::array<std::uint64_t, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    std::uint64_t mask = 0;
    for (int x = 0; x < 8; ++x) {
      if ((bits >> (7 - x) & 1) == 0) continue;
      const int shift = std::endian::native == std::endian::little ? 8 * x : 8 * (7 - x);
      mask |= std::uint64_t{0xff} << shift;
    }
    masks[bits] = mask;
  }
  return masks;
}
constexpr std::array<std::uint64_t, 256> glyph_row_masks = make_glyph_row_masks();

std::uint64_t glyph_row_mask(std::uint8_t bits) { return glyph_row_masks[bits]; }

// Eight pixels of one colour, for whole cell rows at a time.
std::uint64_t ink_bytes(int colour) { return palette_index(colour) * std::uint64_t{0x0101010101010101}; }

std::size_t cell_origin(int row, int column) {
  return static_cast<std::size_t>((row - 1) * Screen::cell_height * Screen::width + (column - 1) * Screen::cell_width);
}

bool inside(std::int64_t x, std::int64_t y) { return x >= 0 && x < surface_width && y >= 0 && y < surface_height; }

int sign(std::int64_t v) { return (v > 0) - (v < 0); }

int saturate_to_int(std::int64_t v) {
  return static_cast<int>(
      std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The k for which a + k * s stays within [0, extent - 1], intersected into [k0, k1].
void clip_axis(std::int64_t a, int s, std::int64_t extent, std::int64_t& k0, std::int64_t& k1) {
  if (s == 0) {
    if (a < 0 || a >= extent) k1 = -1;
  } else if (s > 0) {
    k0 = std::max(k0, -a);
    k1 = std::min(k1, extent - 1 - a);
  } else {
    k0 = std::max(k0, a - (extent - 1));
    k1 = std::min(k1, a);
  }
}

// The stroke from A to B, both ends included, stepping by the signs of the
// differences; only the part on the surface is drawn, so a stroke of any
// length costs at most one surface width of steps.
void draw_stroke(std::vector<std::uint8_t>& pixels, std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by,
                 std::uint8_t colour) {
  const std::int64_t dx = bx - ax;
  const std::int64_t dy = by - ay;
  const int sx = sign(dx);
  const int sy = sign(dy);
  std::int64_t k0 = 0;
  std::int64_t k1 = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  clip_axis(ax, sx, surface_width, k0, k1);
  clip_axis(ay, sy, surface_height, k0, k1);
  if (k0 > k1) return;
  // One pointer step per pixel: a vertical stroke touches a new row at every step.
  const std::ptrdiff_t step = sy * surface_width + sx;
  std::uint8_t* p = pixels.data() + static_cast<std::ptrdiff_t>((ay + k0 * sy) * surface_width + ax + k0 * sx);
  for (std::int64_t k = k0; k <= k1; ++k, p += step) *p = colour;
}

void put_clipped(std::vector<std::uint8_t>& pixels, std::int64_t x, std::int64_t y, std::uint8_t colour) {
  if (inside(x, y)) pixels[static_cast<std::size_t>(y * surface_width + x)] = colour;
}

}  // namespace

void Screen::enter_graphics_mode() {
  mode_ = ScreenMode::graphics;
  clear_surface();
  open_figure_ = -1;
  clear_cells(0);
  foreground_ = 15;
  move_cursor(1, 1);
}

void Screen::set_foreground(int colour) { foreground_ = colour; }

void Screen::clear_surface() {
  std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
  line_art_.clear();
}

void Screen::begin_figure(FigureKind kind, int x, int y) {
  open_figure_ = -1;
  if (line_art_.figures.size() >= LineArt::max_figures) return;
  line_art_.figures.push_back(Figure{kind, x, y, palette_index(foreground_)});
  open_figure_ = static_cast<int>(line_art_.figures.size() - 1);
}

void Screen::describe_stroke(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  if (line_art_.strokes.size() >= LineArt::max_strokes) return;
  line_art_.strokes.push_back(LineStroke{saturate_to_int(x1), saturate_to_int(y1), saturate_to_int(x2),
                                         saturate_to_int(y2), palette_index(foreground_),
                                         static_cast<std::int16_t>(open_figure_)});
}

void Screen::render_cell(int row, int column, std::uint8_t code) {
  if (row < 1 || row > graphics_rows || column < 1 || column > columns) return;
  const std::uint64_t ink = ink_bytes(foreground_);
  const auto rows = glyph_rows(code);
  std::uint8_t* p = pixels_.data() + cell_origin(row, column);
  // The whole cell is replaced: what is not glyph becomes black.
  for (std::uint8_t bits : rows) {
    const std::uint64_t line = glyph_row_mask(bits) & ink;
    std::memcpy(p, &line, sizeof line);
    p += width;
  }
}

void Screen::toggle_cell_glyph(int row, int column, std::uint8_t code) {
  if (row < 1 || row > graphics_rows || column < 1 || column > columns) return;
  const std::uint64_t ink = ink_bytes(foreground_);
  const auto rows = glyph_rows(code);
  std::uint8_t* p = pixels_.data() + cell_origin(row, column);
  for (std::uint8_t bits : rows) {
    std::uint64_t line;
    std::memcpy(&line, p, sizeof line);
    line ^= glyph_row_mask(bits) & ink;
    std::memcpy(p, &line, sizeof line);
    p += width;
  }
}

void Screen::scroll_surface() {
  // The window's text rows move up one 16-pixel row; the last text row stays put.
  const std::size_t row_bytes = static_cast<std::size_t>(width * cell_height);
  const std::size_t window_bytes = row_bytes * static_cast<std::size_t>(window_bottom());
  std::copy(pixels_.begin() + static_cast<std::ptrdiff_t>(row_bytes),
            pixels_.begin() + static_cast<std::ptrdiff_t>(window_bytes), pixels_.begin());
  std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(window_bytes - row_bytes),
            pixels_.begin() + static_cast<std::ptrdiff_t>(window_bytes), std::uint8_t{0});
  // The description moves with the pixels it describes.
  for (LineStroke& s : line_art_.strokes) {
    s.y1 -= cell_height;
    s.y2 -= cell_height;
  }
  for (Figure& f : line_art_.figures) f.y -= cell_height;
}

void Screen::stroke(Point from, Point to) {
  draw_stroke(pixels_, from.x, from.y, to.x, to.y, palette_index(foreground_));
  describe_stroke(from.x, from.y, to.x, to.y);
}

void Screen::draw_box(int x1, int y1, int x2, int y2) {
  stroke({x1, y1}, {x2, y1});
  stroke({x1, y2}, {x2, y2});
  stroke({x1, y1}, {x1, y2});
  stroke({x2, y1}, {x2, y2});
  move_pen({x2, y2});
}

void Screen::move_pen(Point to) {
  current_point_ = to;
  count_change();
}

void Screen::paint_region(int x, int y, int fill, int border) {
  move_pen({x, y});
  const std::uint8_t border_index = palette_index(border);
  if (!inside(x, y) || pixel(x, y) == border_index) return;
  fill_region(pixels_, x, y, palette_index(fill), border_index);
}

void Screen::draw_circle(int cx, int cy, float radius) {
  move_pen({cx, cy});
  if (!std::isfinite(radius)) return;
  // A negative radius draws the circle of its size; beyond a million pixels
  // no circle could matter, and the cap keeps the loop short.
  const long r = std::lround(std::min(std::fabs(radius), 1.0e6f));
  const std::uint8_t ink = palette_index(foreground_);
  std::int64_t x = 0;
  std::int64_t y = r;
  std::int64_t d = 1 - r;
  for (;;) {
    put_clipped(pixels_, cx + x, cy + y, ink);
    put_clipped(pixels_, cx - x, cy + y, ink);
    put_clipped(pixels_, cx + x, cy - y, ink);
    put_clipped(pixels_, cx - x, cy - y, ink);
    put_clipped(pixels_, cx + y, cy + x, ink);
    put_clipped(pixels_, cx - y, cy + x, ink);
    put_clipped(pixels_, cx + y, cy - x, ink);
    put_clipped(pixels_, cx - y, cy - x, ink);
    if (x >= y) break;
    if (d >= 0) {
      d = d - 2 * y + 2;
      --y;
    }
    d = d + 2 * x + 3;
    ++x;
  }
}

void Screen::plot_point(int x, int y) {
  put_clipped(pixels_, x, y, palette_index(foreground_));
  move_pen({x, y});
}

void Screen::draw_turtle(std::string_view commands) {
  // Counts saturate here: no move that long could touch the surface twice.
  constexpr std::int64_t count_limit = 1'000'000;
  const auto is_blank = [](char ch) { return ch == ' ' || ch == '\t'; };
  const std::uint8_t ink = palette_index(foreground_);
  Point pen = current_point_;
  std::size_t i = 0;
  while (i < commands.size()) {
    const char letter =
        static_cast<char>(commands[i] >= 'a' && commands[i] <= 'z' ? commands[i] - 'a' + 'A' : commands[i]);
    ++i;
    int dx = 0;
    int dy = 0;
    // Kept as written: a direction a line.
    // clang-format off
    switch (letter) {
      case 'U': dy = -1; break;
      case 'D': dy = 1; break;
      case 'L': dx = -1; break;
      case 'R': dx = 1; break;
      case 'E': dx = 1; dy = -1; break;
      case 'F': dx = 1; dy = 1; break;
      case 'G': dx = -1; dy = 1; break;
      case 'H': dx = -1; dy = -1; break;
      default: continue;  // blanks, tabs and anything that is not a move
    }
    // clang-format on
    // The count: a run of digits, blanks and tabs inside it skipped; none means 1.
    std::int64_t count = 0;
    bool has_digits = false;
    while (i < commands.size()) {
      const char ch = commands[i];
      if (is_blank(ch)) {
        ++i;
      } else if (ch >= '0' && ch <= '9') {
        count = std::min(count * 10 + (ch - '0'), count_limit);
        has_digits = true;
        ++i;
      } else {
        break;
      }
    }
    if (!has_digits) count = 1;
    const Point from = pen;
    const std::int64_t to_x = std::int64_t{from.x} + count * dx;
    const std::int64_t to_y = std::int64_t{from.y} + count * dy;
    draw_stroke(pixels_, from.x, from.y, to_x, to_y, ink);
    describe_stroke(from.x, from.y, to_x, to_y);
    pen = {saturate_to_int(to_x), saturate_to_int(to_y)};
  }
  move_pen(pen);
}

}  // namespace qn
