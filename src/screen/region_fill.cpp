#include "screen/region_fill.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "screen/screen.h"

namespace qn {

namespace {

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
  std::array<std::uint64_t, static_cast<std::size_t>(words_per_row* Screen::height)> words_;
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
      if (right > span.parent_right)
        queue(std::max(left, span.parent_right + 1), right, span.y, left, right, -direction);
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

void fill_region(std::vector<std::uint8_t>& pixels, int x, int y, std::uint8_t fill, std::uint8_t border) {
  RegionFill(pixels, fill, border).run(x, y);
}

}  // namespace qn
