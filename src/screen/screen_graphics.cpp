#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>


#include "screen/font.h"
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
  return static_cast<std::size_t>((row - 1) * Screen::cell_height * Screen::width +
                                  (column - 1) * Screen::cell_width);
}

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
  if (k0 > k1) return;
  // One pointer step per pixel: a vertical stroke touches a new row at every step.
  const std::ptrdiff_t step = sy * surface_width + sx;
  std::uint8_t* p = pixels.data() + static_cast<std::ptrdiff_t>((ay + k0 * sy) * surface_width + ax + k0 * sx);
  for (std::int64_t k = k0; k <= k1; ++k, p += step) *p = colour;
}

void put_clipped(std::vector<std::uint8_t>& pixels, std::int64_t x, std::int64_t y,
                 std::uint8_t colour) {
  if (inside(x, y)) pixels[static_cast<std::size_t>(y * surface_width + x)] = colour;
}

// Which pixels a flood fill has already coloured, one bit per pixel, so that
// pixels that already hold the fill colour are still passed through exactly once.
// Each row keeps the range of words it has written; the words outside it are
// taken as clear, so no mark has to be cleared before the fill begins.
class FillMarks {
 public:
  bool marked(int x, int y) const {
    const int word = x / 64;
    return in_range(word, y) && (words_[index(word, y)] >> (x % 64) & 1) != 0;
  }

  // The first unmarked x at or after `x` on row y, or the surface width.
  int next_unmarked(int x, int y) const {
    while (x < Screen::width) {
      const int word = x / 64;
      if (!in_range(word, y)) return x;
      const std::uint64_t free_bits = ~words_[index(word, y)] >> (x % 64);
      if (free_bits != 0) return std::min(x + std::countr_zero(free_bits), Screen::width);
      x = (word + 1) * 64;
    }
    return Screen::width;
  }

  // Marks x from `left` to `right`, both included, on row y.
  void mark(int left, int right, int y) {
    const int first = left / 64;
    const int last = right / 64;
    std::uint64_t* w = words_.data() + index(0, y);
    Range& range = ranges_[static_cast<std::size_t>(y)];
    const std::uint64_t from_left = ~std::uint64_t{0} << (left % 64);
    const std::uint64_t to_right = ~std::uint64_t{0} >> (63 - right % 64);
    if (range.end == 0) {
      // The row's first run: its words are written outright.
      range = Range{static_cast<std::int8_t>(first), static_cast<std::int8_t>(last + 1)};
      if (first == last) {
        w[first] = from_left & to_right;
        return;
      }
      w[first] = from_left;
      w[last] = to_right;
      set_between(w, first, last);
      return;
    }
    for (int i = first; i < range.begin; ++i) w[i] = 0;
    for (int i = range.end; i <= last; ++i) w[i] = 0;
    range.begin = static_cast<std::int8_t>(std::min<int>(range.begin, first));
    range.end = static_cast<std::int8_t>(std::max<int>(range.end, last + 1));
    if (first == last) {
      w[first] |= from_left & to_right;
      return;
    }
    w[first] |= from_left;
    w[last] |= to_right;
    set_between(w, first, last);
  }

 private:
  static constexpr int words_per_row = Screen::width / 64;
  // The words begin..end - 1 of a row have been written; end 0 for none.
  struct Range {
    std::int8_t begin;
    std::int8_t end;
  };

  static std::size_t index(int word, int y) { return static_cast<std::size_t>(y * words_per_row + word); }
  bool in_range(int word, int y) const {
    const Range range = ranges_[static_cast<std::size_t>(y)];
    return word >= range.begin && word < range.end;
  }

  // Sets the whole words strictly between `first` and `last`, at most eight:
  // stored one by one, as a call to fill so few would cost more than the stores.
  static void set_between(std::uint64_t* w, int first, int last) {
    static_assert(words_per_row == 10);
    std::uint64_t* middle = w + first + 1;
    constexpr std::uint64_t all = ~std::uint64_t{0};
    switch (last - first - 1) {
      case 8: middle[7] = all; [[fallthrough]];
      case 7: middle[6] = all; [[fallthrough]];
      case 6: middle[5] = all; [[fallthrough]];
      case 5: middle[4] = all; [[fallthrough]];
      case 4: middle[3] = all; [[fallthrough]];
      case 3: middle[2] = all; [[fallthrough]];
      case 2: middle[1] = all; [[fallthrough]];
      case 1: middle[0] = all; [[fallthrough]];
      default: break;
    }
  }

  std::array<Range, static_cast<std::size_t>(Screen::height)> ranges_{};
  // Read only inside a row's range, and written there before it is read.
  std::array<std::uint64_t, static_cast<std::size_t>(words_per_row * Screen::height)> words_;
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
      : pixels_(pixels.data()), fill_(fill), border_(border) {}

  void run(int x, int y) {
    Span span{x, x, y, 0, -1, 0};
    for (;;) {
      // The row on from the last run filled is taken at once rather than
      // stacked: in a plain area that is the whole work, one row after the other.
      if (!fill_span(span)) {
        if (spans_.empty()) return;
        span = spans_.back();
        spans_.pop_back();
      }
    }
  }

 private:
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

  // The first x from `from` on that is not a border pixel, or to + 1; border
  // rows (the edges of a box) are passed eight pixels at a time.
  int skip_border(const std::uint8_t* r, int from, int to) const {
    const std::uint64_t all_border = border_ * std::uint64_t{0x0101010101010101};
    int x = from;
    while (x + 8 <= to + 1) {
      std::uint64_t eight;
      std::memcpy(&eight, r + x, sizeof eight);
      if (eight != all_border) break;
      x += 8;
    }
    while (x <= to && r[x] == border_) ++x;
    return x;
  }

  // Fills every unfilled run that touches the span and stacks the rows next
  // to them, except the row on from the last one: that replaces the span,
  // and the result says whether there is one.
  bool fill_span(Span& span) {
    std::uint8_t* r = pixels_ + static_cast<std::ptrdiff_t>(span.y) * Screen::width;
    const int y = span.y;
    const int to = span.to;
    bool onward = false;
    Span next;
    int x = span.from;
    while (x <= to) {
      if (r[x] == border_) {
        x = skip_border(r, x + 1, to);
      } else if (r[x] != fill_ || !marks().marked(x, y)) {
        // A pixel not of the fill colour cannot have been filled yet.
        if (onward) spans_.push_back(next);
        const int left = run_start(r, x);
        const int right = next_border(r, x) - 1;
        std::memset(r + left, fill_, static_cast<std::size_t>(right - left + 1));
        record_run(left, right, y);
        onward = queue_neighbours(span, left, right, next);
        x = right + 2;  // right + 1 is a border pixel or the edge
      } else {
        x = marks().next_unmarked(x, y);
      }
    }
    if (onward) span = next;
    return onward;
  }

  // Stacks the rows above and below a filled run, except that the row on in
  // the span's direction goes to `next`; returns whether that row exists.
  bool queue_neighbours(const Span& span, int left, int right, Span& next) {
    const int direction = span.direction == 0 ? 1 : span.direction;
    if (span.direction == 0) {
      queue(left, right, span.y, left, right, -1);
    } else {
      // Back towards the parent only where this run reaches beyond it: the
      // part next to the parent run is the parent run itself, already filled.
      if (left < span.parent_left) queue(left, std::min(right, span.parent_left - 1), span.y, left, right, -direction);
      if (right > span.parent_right) queue(std::max(left, span.parent_right + 1), right, span.y, left, right, -direction);
    }
    const int next_y = span.y + direction;
    if (next_y < 0 || next_y >= Screen::height) return false;
    next = Span{left, right, next_y, left, right, direction};
    return true;
  }

  void queue(int from, int to, int y, int left, int right, int direction) {
    const int next_y = y + direction;
    if (from > to || next_y < 0 || next_y >= Screen::height) return;
    spans_.push_back(Span{from, to, next_y, left, right, direction});
  }

  struct Run {
    int left;
    int right;
    int y;
  };

  // Only a pixel of the fill colour needs the marks to tell whether it has
  // been filled, and most fills never meet one: until then the runs filled
  // are only listed, and the marks are made from the list when first asked
  // for, or when the list is full.
  void record_run(int left, int right, int y) {
    if (!marks_ && listed_ < listed_runs_.size()) {
      listed_runs_[listed_++] = Run{left, right, y};
    } else {
      marks().mark(left, right, y);
    }
  }
  FillMarks& marks() {
    if (!marks_) {
      marks_ = std::make_unique<FillMarks>();
      for (std::size_t i = 0; i < listed_; ++i) {
        marks_->mark(listed_runs_[i].left, listed_runs_[i].right, listed_runs_[i].y);
      }
    }
    return *marks_;
  }

  std::uint8_t* pixels_;
  std::uint8_t fill_;
  std::uint8_t border_;
  std::vector<Span> spans_;
  // Room for one run on every row: a plain area never needs the marks.
  std::array<Run, static_cast<std::size_t>(Screen::height)> listed_runs_;
  std::size_t listed_ = 0;
  std::unique_ptr<FillMarks> marks_;
};

}  // namespace

void Screen::enter_graphics_mode() {
  mode_ = ScreenMode::graphics;
  clear_surface();
  open_figure_ = -1;
  clear_cells(0);
  foreground_ = 15;
  cursor_row_ = 1;
  cursor_column_ = 1;
  ++revision_;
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
    describe_stroke(from.x, from.y, to_x, to_y);
    current_point_ = {saturate_to_int(to_x), saturate_to_int(to_y)};
  }
  ++revision_;
}

}  // namespace qn
