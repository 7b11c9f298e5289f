#include "host/window/window_scaling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace qn {

void PrintTo(const Area& area, std::ostream* out) {
  *out << "{" << area.x << ", " << area.y << ", " << area.width << " x " << area.height << "}";
}

namespace {

struct FitCase {
  int area_width, area_height;
  int picture_height;  // 400 text, 480 graphics
  Area expected;
};

TEST(WindowScaling, PictureIsMagnifiedByAWholeFactorOrShrunkButNeverCutOff) {
  const FitCase cases[] = {
      {640, 480, 480, {0, 0, 640, 480}},
      {640, 480, 400, {0, 40, 640, 400}},  // text stands centred in the graphics height
      {1280, 960, 400, {0, 80, 1280, 800}},
      {1300, 1000, 480, {10, 20, 1280, 960}},   // whole factor, border around
      {1919, 1080, 480, {319, 60, 1280, 960}},  // 2, not 2.25
      {320, 240, 480, {0, 0, 320, 240}},        // below one to one: shrunk to fit
      {400, 300, 400, {0, 25, 400, 250}},
      {300, 480, 480, {0, 127, 300, 225}},  // narrow: the width decides
      {1, 1, 480, {0, 0, 1, 1}},
  };
  for (const FitCase& c : cases) {
    const Area placed = fit_picture(640, c.picture_height, c.area_width, c.area_height);
    EXPECT_EQ(placed, c.expected) << c.area_width << " x " << c.area_height << ", picture height " << c.picture_height;
    EXPECT_LE(placed.x + placed.width, c.area_width);
    EXPECT_LE(placed.y + placed.height, c.area_height);
  }
  EXPECT_EQ(fit_picture(640, 480, 0, 480), Area{});
}

Picture blank(int width, int height, std::uint8_t colour) {
  return Picture{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), colour)};
}

void set(Picture& picture, int x, int y, std::uint8_t colour) {
  picture.indices[static_cast<std::size_t>(y * picture.width + x)] = colour;
}

TEST(WindowScaling, ChangedAreasBoundTheDifferencesOneRowOfCellsAtATime) {
  const Picture before = blank(640, 400, 1);
  EXPECT_TRUE(changed_areas(before, before).empty());

  Picture after = before;
  for (int y = 14; y < 16; ++y) {
    for (int x = 80; x < 88; ++x) set(after, x, y, 15);  // an underline cursor in cell (1, 11)
  }
  set(after, 639, 399, 4);  // the bottom right pixel
  set(after, 0, 399, 4);    // and the bottom left, in the same band
  const std::vector<Area> expected{{80, 0, 8, 16}, {0, 384, 640, 16}};
  EXPECT_EQ(changed_areas(before, after), expected);

  // A picture of another size (text to graphics) changes everywhere.
  EXPECT_EQ(changed_areas(before, blank(640, 480, 1)), std::vector<Area>{Area(0, 0, 640, 480)});
}

std::vector<std::uint32_t> drawn(const Picture& picture, const Area& part, const Area& placed, int width, int height) {
  std::array<std::uint32_t, 16> colours{};
  for (std::uint32_t i = 0; i < 16; ++i) colours[i] = 100 + i;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), 0);
  draw_scaled(picture, part, placed, colours, pixels.data(), width);
  return pixels;
}

TEST(WindowScaling, DrawingCoversExactlyThePlacedPartWithTheNearestPixels) {
  Picture picture = blank(4, 2, 1);
  set(picture, 3, 1, 7);
  // Magnified three times at (1, 2) in a 14 x 8 area: only the last pixel's 3 x 3 block has colour 7.
  const auto big = drawn(picture, Area{0, 0, 4, 2}, Area{1, 2, 12, 6}, 14, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 14; ++x) {
      const bool inside = x >= 1 && x < 13 && y >= 2 && y < 8;
      const bool last = x >= 10 && x < 13 && y >= 5 && y < 8;
      EXPECT_EQ(big[static_cast<std::size_t>(y * 14 + x)], inside ? (last ? 107u : 101u) : 0u) << x << ", " << y;
    }
  }
  // Only the part asked for is drawn.
  const auto part = drawn(picture, Area{3, 1, 1, 1}, Area{1, 2, 12, 6}, 14, 8);
  EXPECT_EQ(placed_part(Area{3, 1, 1, 1}, 4, 2, Area{1, 2, 12, 6}), (Area{10, 5, 3, 3}));
  EXPECT_EQ(part[5 * 14 + 10], 107u);
  EXPECT_EQ(part[5 * 14 + 9], 0u);
  // Shrunk to half: each window pixel is the mean of the four it covers.
  const auto small = drawn(picture, Area{0, 0, 4, 2}, Area{0, 0, 2, 1}, 2, 1);
  EXPECT_EQ(small, (std::vector<std::uint32_t>{101, 103}));  // (3 × 101 + 107) / 4, rounded
}

// Shrunk below one to one, a wire one pixel wide still shows in every window
// row and column it crosses, fainter, never dropped (at a third of the size,
// a wire that straddles two window pixels gives each at least half of its
// third of 255); the colours stay within the channels they mix.
TEST(WindowScaling, AShrunkPictureKeepsItsThinLines) {
  Picture picture = blank(640, 480, 0);
  for (int x = 0; x < 640; ++x) set(picture, x, 241, 15);  // one white row
  for (int y = 0; y < 480; ++y) set(picture, 333, y, 15);  // one white column
  std::array<std::uint32_t, 16> colours{};
  colours[15] = 0xffffffu;
  for (const Area placed : {Area{0, 0, 400, 300}, Area{3, 5, 213, 160}, Area{0, 0, 639, 479}}) {
    SCOPED_TRACE(placed.width);
    const int width = placed.x + placed.width;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * (placed.y + placed.height)), 0);
    draw_scaled(picture, Area{0, 0, 640, 480}, placed, colours, pixels.data(), width);
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; };
    for (int x = placed.x; x < placed.x + placed.width; ++x) {
      std::uint32_t brightest = 0;
      for (int y = placed.y; y < placed.y + placed.height; ++y) brightest = std::max(brightest, at(x, y) & 0xffu);
      EXPECT_GE(brightest, 40u) << "column " << x;
    }
    for (int y = placed.y; y < placed.y + placed.height; ++y) {
      std::uint32_t brightest = 0;
      for (int x = placed.x; x < placed.x + placed.width; ++x) brightest = std::max(brightest, at(x, y) & 0xffu);
      EXPECT_GE(brightest, 40u) << "row " << y;
      // Grey, as white and black mix: the three channels alike.
      const std::uint32_t pixel = at(placed.x + placed.width / 2, y);
      EXPECT_EQ(pixel & 0xffu, (pixel >> 8) & 0xffu);
      EXPECT_EQ(pixel & 0xffu, (pixel >> 16) & 0xffu);
    }
  }
}

}  // namespace
}  // namespace qn
