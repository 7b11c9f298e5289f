/*
 * Puts a design's picture on a fake host's screen, keeps a copy of it from the first wait for
 * input, and supplies the checks that tests run on pixels and text. The checks return an
 * AssertionResult that names the first wrong pixel, so a caller's EXPECT_TRUE can print it.
 */
#include "result_picture_fixture.h"

#include <algorithm>
#include <cstdlib>

#include "support/screen_rows.h"

namespace qn::testing {

Waiting run_result_picture(Stage& stage, bool adjustable) {
  Waiting waiting;
  stage.host.on_entry = [&waiting](const Screen& screen) {
    if (!waiting.rows.empty()) return;  // the first wait only: a refused line asks again
    waiting.pixels = screen.pixels();
    // The blank entry 0 lets rows[r] match text row r, counted from 1. It also makes rows
    // non-empty, which the guard above relies on.
    waiting.rows.assign(1, "");
    for (int row = 1; row <= Screen::graphics_rows; ++row) waiting.rows.push_back(row_text(screen, row));
  };
  stage.draw(adjustable);
  stage.list(adjustable);
  return waiting;
}

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

::testing::AssertionResult stroke_is(const Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  const int sx = sign(x2 - x1);
  const int sy = sign(y2 - y1);
  // Both ends count: (300,196) to (180,196) gives n = 120 and 121 pixels, and equal ends give one.
  // At any other slope than 45 degrees the shorter axis would overshoot its end.
  const int n = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
  for (int k = 0; k <= n; ++k) {
    const int x = x1 + k * sx;
    const int y = y1 + k * sy;
    if (screen.pixel(x, y) != colour) {
      return ::testing::AssertionFailure()
             << "stroke (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << "): pixel (" << x << "," << y << ") is "
             << int{screen.pixel(x, y)} << ", not " << int{colour};
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult pixel_is(const Screen& screen, int x, int y, std::uint8_t colour) {
  if (screen.pixel(x, y) == colour) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << int{screen.pixel(x, y)} << ", not "
                                       << int{colour};
}

::testing::AssertionResult cells_show(const Screen& screen, int row, int column, std::string_view text,
                                      std::uint8_t colour) {
  // The same text drawn on an empty second screen is the model, so the cells' background is
  // compared too.
  FakeHost host;
  Screen expected(host);
  expected.enter_graphics_mode();
  expected.set_foreground(colour);
  expected.set_cursor(row, column);
  expected.print_text(text);
  const int left = (column - 1) * Screen::cell_width;
  // One byte counts as one column here, so the text has to be ASCII.
  const int right = left + static_cast<int>(text.size()) * Screen::cell_width - 1;
  const int top = (row - 1) * Screen::cell_height;
  const int bottom = top + Screen::cell_height - 1;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (screen.pixel(x, y) != expected.pixel(x, y)) {
        return ::testing::AssertionFailure()
               << '"' << text << "\" at row " << row << ", column " << column << ": pixel (" << x << "," << y << ") is "
               << int{screen.pixel(x, y)} << ", its glyph there is " << int{expected.pixel(x, y)};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

std::string padded(std::string_view text) {
  std::string row(text);
  int columns = 0;
  for (unsigned char ch : text) columns += (ch & 0xC0) != 0x80;  // UTF-8 lead bytes only
  // A text already wider than the screen comes back uncut.
  row.append(static_cast<std::size_t>(std::max(0, Screen::columns - columns)), ' ');
  return row;
}

}  // namespace qn::testing
