#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "screen/font.h"

namespace qn {
namespace {

// The rows in which a column of a glyph is set.
std::vector<int> rows_set_in_column(std::uint8_t code, int x) {
  std::vector<int> rows;
  for (int y = 0; y < glyph_height; ++y) {
    if (glyph_pixel(glyph_rows(code), x, y)) rows.push_back(y);
  }
  return rows;
}

// How many separate runs of set bits a row byte holds.
int runs_in(std::uint8_t row) { return std::popcount(static_cast<std::uint8_t>(row & ~(row >> 1))); }

TEST(Font, SolidBlocks) {
  const auto full = glyph_rows(219);
  const auto lower = glyph_rows(220);
  for (int y = 0; y < glyph_height; ++y) {
    EXPECT_EQ(full[static_cast<std::size_t>(y)], 0xff) << y;
    if (y < 7) {
      EXPECT_EQ(lower[static_cast<std::size_t>(y)], 0x00) << y;
    } else if (y >= 8) {
      EXPECT_EQ(lower[static_cast<std::size_t>(y)], 0xff) << y;
    }
  }
}

TEST(Font, BlankAndNullGlyphsAreEmpty) {
  for (std::uint8_t code : {std::uint8_t{0}, std::uint8_t{32}}) {
    for (std::uint8_t row : glyph_rows(code)) EXPECT_EQ(row, 0) << int(code);
  }
}

// The double-line box glyphs meet at their edges: a line that leaves a glyph
// at an edge leaves it where the straight pieces 186 and 205 run.
TEST(Font, DoubleLineBoxGlyphsJoinUp) {
  const std::uint8_t vertical = glyph_rows(186)[0];
  const std::vector<int> horizontal = rows_set_in_column(205, 0);
  ASSERT_EQ(runs_in(vertical), 2);
  for (std::uint8_t row : glyph_rows(186)) EXPECT_EQ(row, vertical);
  ASSERT_EQ(horizontal.size(), 2u);
  EXPECT_GT(horizontal[1] - horizontal[0], 1);  // two lines, not one thick one
  for (int y = 0; y < glyph_height; ++y) {
    const bool on_line = y == horizontal[0] || y == horizontal[1];
    EXPECT_EQ(glyph_rows(205)[static_cast<std::size_t>(y)], on_line ? 0xff : 0x00) << y;
  }

  struct Case {
    std::uint8_t code;
    bool up, down, left, right;
  };
  const Case cases[] = {
      {201, false, true, false, true},  // top left corner
      {187, false, true, true, false},  // top right corner
      {200, true, false, false, true},  // bottom left corner
      {188, true, false, true, false},  // bottom right corner
      {186, true, true, false, false}, {205, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.code));
    const auto rows = glyph_rows(c.code);
    EXPECT_EQ(rows[0], c.up ? vertical : 0);
    EXPECT_EQ(rows[glyph_height - 1], c.down ? vertical : 0);
    EXPECT_EQ(rows_set_in_column(c.code, 0), c.left ? horizontal : std::vector<int>{});
    EXPECT_EQ(rows_set_in_column(c.code, glyph_width - 1), c.right ? horizontal : std::vector<int>{});
  }
}

TEST(Font, OhmSignStandsOnTwoFeet) {
  const auto ohm = glyph_rows(234);
  int lowest = -1;
  for (int y = 0; y < glyph_height; ++y) {
    if (ohm[static_cast<std::size_t>(y)] != 0) lowest = y;
  }
  ASSERT_GT(lowest, 0);
  const std::uint8_t feet = ohm[static_cast<std::size_t>(lowest)];
  const std::uint8_t legs = ohm[static_cast<std::size_t>(lowest - 1)];
  EXPECT_EQ(runs_in(feet), 2);
  EXPECT_EQ(runs_in(legs), 2);
  EXPECT_GT(std::popcount(feet), std::popcount(legs));  // the feet turn outwards
  // Unlike the letter O, which closes at the bottom.
  EXPECT_NE(glyph_rows('O')[static_cast<std::size_t>(lowest)], feet);
}

}  // namespace
}  // namespace qn
