#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "screen/font.h"
#include "screen/screen.h"

namespace qn {

namespace {

constexpr std::int64_t surface_width = Screen::width;
constexpr std::int64_t surface_height = Screen::height;

// A colour as a pixel holds it: the palette has 16 entries, so only the low four bits count.
std::uint8_t palette_index(int colour) { return static_cast<std::uint8_t>(colour & 0x0f); }

bool inside(std::int64_t x, std::int64_t y) {
  return x >= 0 && x < surface_width && y >= 0 && y < surface_height;
}

int sign(std::int64_t v) { return (v > 0) - (v < 0); }

int saturate_to_int(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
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
void draw_stroke(std::vector<std::uint8_t>& pixels, std::int64_t ax, std::int64_t ay,
                 std::int64_t bx, std::int64_t by, std::uint8_t colour) {
  const std::int64_t dx = bx - ax;
  const std::int64_t dy = by - ay;
  const int sx = sign(dx);
  const int sy = sign(dy);
  std::int64_t k0 = 0;
  std::int64_t k1 = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  clip_axis(ax, sx, surface_width, k0, k1);
  clip_axis(ay, sy, surface_height, k0, k1);
  for (std::int64_t k = k0; k <= k1; ++k) {
    const std::int64_t x = ax + k * sx;
    const std::int64_t y = ay + k * sy;
    pixels[static_cast<std::size_t>(y * surface_width + x)] = colour;
  }
}

void put_clipped(std::vector<std::uint8_t>& pixels, std::int64_t x, std::int64_t y,
                 std::uint8_t colour) {
  if (inside(x, y)) pixels[static_cast<std::size_t>(y * surface_width + x)] = colour;
}

// Which pixels a flood fill has already coloured, one bit per pixel, so that
// pixels that already hold the fill colour are still passed through exactly once.
class FillMarks {
 public:
  FillMarks() : words_(static_cast<std::size_t>(words_per_row * Screen::height), 0) {}

  bool marked(int x, int y) const { return (words_[index(x, y)] >> (x % 64) & 1) != 0; }

  // The first unmarked x at or after `x` on row y, or the surface width.
  int next_unmarked(int x, int y) const {
    while (x < Screen::width) {
      const std::uint64_t free_bits = ~words_[index(x, y)] >> (x % 64);
      if (free_bits != 0) return std::min(x + std::countr_zero(free_bits), Screen::width);
      x = (x / 64 + 1) * 64;
    }
    return Screen::width;
  }

  // Marks x from `left` to `right`, both included, on row y.
  void mark(int left, int right, int y) {
    const std::size_t first = index(left, y);
    const std::size_t last = index(right, y);
    const std::uint64_t from_left = ~std::uint64_t{0} << (left % 64);
    const std::uint64_t to_right = ~std::uint64_t{0} >> (63 - right % 64);
    if (first == last) {
      words_[first] |= from_left & to_right;
      return;
    }
    words_[first] |= from_left;
    std::fill(words_.begin() + static_cast<std::ptrdiff_t>(first + 1),
              words_.begin() + static_cast<std::ptrdiff_t>(last), ~std::uint64_t{0});
    words_[last] |= to_right;
  }

 private:
  static constexpr int words_per_row = Screen::width / 64;
  static std::size_t index(int x, int y) { return static_cast<std::size_t>(y * words_per_row + x / 64); }
  std::vector<std::uint64_t> words_;
};

// Part of a row still to be looked at: x from..to on row y, next to the filled
// run parent_left..parent_right of the row `direction` rows back (direction 0
// for the start pixel, which has no parent).
struct Span {
  int from;
  int to;
  int y;
  int parent_left;
  int parent_right;
  int direction;
};

// A span fill: each run of a row (the pixels between two border pixels) is
// found, filled and marked whole in one go, and the rows above and below it
// are queued as spans on an explicit stack. A run is filled once, and each row
// is looked at only where a filled run touches it, so the work stays in
// proportion to the area and no call nests deeper as it grows.
class RegionFill {
 public:
  RegionFill(std::vector<std::uint8_t>& pixels, std::uint8_t fill, std::uint8_t border)
      : pixels_(pixels), fill_(fill), border_(border) {}

  void run(int x, int y) {
    spans_.push_back(Span{x, x, y, 0, -1, 0});
    while (!spans_.empty()) {
      Span span = spans_.back();
      spans_.pop_back();
      // The row on from the last run filled is taken at once rather than
      // stacked: in a plain area that is the whole work, one row after the other.
      while (fill_span(span)) span = onward_;
    }
  }

 private:
  std::uint8_t* row(int y) { return pixels_.data() + static_cast<std::ptrdiff_t>(y) * Screen::width; }

  // First border pixel at or after `from` on the row, or the surface width.
  int next_border(const std::uint8_t* r, int from) const {
    const void* hit = std::memchr(r + from, border_, static_cast<std::size_t>(Screen::width - from));
    return hit ? static_cast<int>(static_cast<const std::uint8_t*>(hit) - r) : Screen::width;
  }
  // The first pixel of the run that holds x: just after the last border pixel before it.
  int run_start(const std::uint8_t* r, int x) const {
    if (x == 0 || r[x - 1] == border_) return x;
    const void* hit = memrchr(r, border_, static_cast<std::size_t>(x));
    return hit ? static_cast<int>(static_cast<const std::uint8_t*>(hit) - r) + 1 : 0;
  }

  // Fills every unfilled run that touches the span and stacks the rows next
  // to them, except the row on from the last one: that is left in onward_,
  // and the result says whether there is one.
  bool fill_span(const Span& span) {
    std::uint8_t* r = row(span.y);
    bool onward = false;
    int x = span.from;
    while (x <= span.to) {
      if (r[x] == border_) {
        ++x;
      } else if (marks_.marked(x, span.y)) {
        x = marks_.next_unmarked(x, span.y);
      } else {
        if (onward) spans_.push_back(onward_);
        const int left = run_start(r, x);
        const int right = next_border(r, x) - 1;
        std::fill(r + left, r + right + 1, fill_);
        marks_.mark(left, right, span.y);
        onward = queue_neighbours(span, left, right);
        x = right + 2;  // right + 1 is a border pixel or the edge
      }
    }
    return onward;
  }

  // Stacks the rows above and below a filled run, except that the row on in
  // the span's direction goes to onward_; returns whether that row exists.
  bool queue_neighbours(const Span& span, int left, int right) {
    const int direction = span.direction == 0 ? 1 : span.direction;
    if (span.direction == 0) {
      queue(left, right, span.y, left, right, -1);
    } else {
      // Back towards the parent only where this run reaches beyond it: the
      // part next to the parent run is the parent run itself, already filled.
      queue(left, std::min(right, span.parent_left - 1), span.y, left, right, -direction);
      queue(std::max(left, span.parent_right + 1), right, span.y, left, right, -direction);
    }
    const int next_y = span.y + direction;
    if (next_y < 0 || next_y >= Screen::height) return false;
    onward_ = Span{left, right, next_y, left, right, direction};
    return true;
  }

  void queue(int from, int to, int y, int left, int right, int direction) {
    const int next_y = y + direction;
    if (from > to || next_y < 0 || next_y >= Screen::height) return;
    spans_.push_back(Span{from, to, next_y, left, right, direction});
  }

  std::vector<std::uint8_t>& pixels_;
  std::uint8_t fill_;
  std::uint8_t border_;
  FillMarks marks_;
  std::vector<Span> spans_;
  Span onward_{};
};

}  // namespace

void Screen::enter_graphics_mode() {
  mode_ = ScreenMode::graphics;
  clear_surface();
  clear_cells(0);
  foreground_ = 15;
  cursor_row_ = 1;
  cursor_column_ = 1;
  ++revision_;
}

void Screen::set_foreground(int colour) { foreground_ = colour; }

void Screen::clear_surface() { std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0}); }

void Screen::render_cell(int row, int column, std::uint8_t code) {
  if (row < 1 || row > graphics_rows || column < 1 || column > columns) return;
  const std::uint8_t ink = palette_index(foreground_);
  const auto rows = glyph_rows(code);
  const int left = (column - 1) * cell_width;
  const int top = (row - 1) * cell_height;
  // The whole cell is replaced: what is not glyph becomes black.
  for (int y = 0; y < cell_height; ++y) {
    for (int x = 0; x < cell_width; ++x) {
      set_pixel(left + x, top + y, glyph_pixel(rows, x, y) ? ink : std::uint8_t{0});
    }
  }
}

void Screen::toggle_cell_glyph(int row, int column, std::uint8_t code) {
  if (row < 1 || row > graphics_rows || column < 1 || column > columns) return;
  const std::uint8_t ink = palette_index(foreground_);
  const auto rows = glyph_rows(code);
  const int left = (column - 1) * cell_width;
  const int top = (row - 1) * cell_height;
  for (int y = 0; y < cell_height; ++y) {
    for (int x = 0; x < cell_width; ++x) {
      if (glyph_pixel(rows, x, y)) {
        auto& p = pixels_[static_cast<std::size_t>((top + y) * width + left + x)];
        p = static_cast<std::uint8_t>(p ^ ink);
      }
    }
  }
  ++revision_;
}

void Screen::scroll_surface() {
  // The window's text rows move up one 16-pixel row; the last text row stays put.
  const std::size_t row_bytes = static_cast<std::size_t>(width * cell_height);
  const std::size_t window_bytes = row_bytes * static_cast<std::size_t>(window_bottom());
  std::copy(pixels_.begin() + static_cast<std::ptrdiff_t>(row_bytes),
            pixels_.begin() + static_cast<std::ptrdiff_t>(window_bytes), pixels_.begin());
  std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(window_bytes - row_bytes),
            pixels_.begin() + static_cast<std::ptrdiff_t>(window_bytes), std::uint8_t{0});
}

void Screen::stroke(Point from, Point to) {
  draw_stroke(pixels_, from.x, from.y, to.x, to.y, palette_index(foreground_));
}

void Screen::draw_box(int x1, int y1, int x2, int y2) {
  stroke({x1, y1}, {x2, y1});
  stroke({x1, y2}, {x2, y2});
  stroke({x1, y1}, {x1, y2});
  stroke({x2, y1}, {x2, y2});
  current_point_ = {x2, y2};
  ++revision_;
}

void Screen::paint_region(int x, int y, int fill, int border) {
  current_point_ = {x, y};
  ++revision_;
  const std::uint8_t border_index = palette_index(border);
  if (!inside(x, y) || pixel(x, y) == border_index) return;
  RegionFill(pixels_, palette_index(fill), border_index).run(x, y);
}

void Screen::draw_circle(int cx, int cy, float radius) {
  current_point_ = {cx, cy};
  ++revision_;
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
  current_point_ = {x, y};
  ++revision_;
}

void Screen::draw_turtle(std::string_view commands) {
  // Counts saturate here: no move that long could touch the surface twice.
  constexpr std::int64_t count_limit = 1'000'000;
  const auto is_blank = [](char ch) { return ch == ' ' || ch == '\t'; };
  const std::uint8_t ink = palette_index(foreground_);
  std::size_t i = 0;
  while (i < commands.size()) {
    const char letter = static_cast<char>(commands[i] >= 'a' && commands[i] <= 'z'
                                              ? commands[i] - 'a' + 'A'
                                              : commands[i]);
    ++i;
    int dx = 0;
    int dy = 0;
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
    const Point from = current_point_;
    const std::int64_t to_x = std::int64_t{from.x} + count * dx;
    const std::int64_t to_y = std::int64_t{from.y} + count * dy;
    draw_stroke(pixels_, from.x, from.y, to_x, to_y, ink);
    current_point_ = {saturate_to_int(to_x), saturate_to_int(to_y)};
  }
  ++revision_;
}

}  // namespace qn
