/*
 * Draws on a Screen in graphics mode and compares the surface, read back pixel by pixel, with sets
 * or arrays worked out here. Thin figures go through lit_pixels and add_steps, which turn strokes
 * into sets of coordinates; the harder fills are checked against reference_fill, run on a copy of
 * the surface from before the fill. The fixture enters graphics mode ahead of each test body, and
 * loops over drawing cases enter it again, because that call clears what the last case drew.
 * Beside the pixels, the tests follow the current point, the revision and the text grid.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "screen/font.h"
#include "screen/screen.h"
#include "support/fake_host.h"

namespace qn {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Every pixel that is not black.
PixelSet lit_pixels(const Screen& screen) {
  PixelSet lit;
  for (int y = 0; y < Screen::height; ++y) {
    for (int x = 0; x < Screen::width; ++x) {
      if (screen.pixel(x, y) != 0) lit.insert({x, y});
    }
  }
  return lit;
}

// The n + 1 pixels from (x, y) in steps of (sx, sy).
void add_steps(PixelSet& set, int x, int y, int sx, int sy, int n) {
  // Both ends count, so n steps give n + 1 pixels and n = 0 gives just (x, y). The set drops
  // duplicates, which lets strokes share corners.
  for (int k = 0; k <= n; ++k) set.insert({x + k * sx, y + k * sy});
}

class GraphicsScreen : public ::testing::Test {
 protected:
  void SetUp() override { screen.enter_graphics_mode(); }
  // Declared before screen, because members are built in this order and screen is built from host.
  testing::FakeHost host;
  Screen screen{host};
};

// A separate screen is first given colours and text in text mode, so that the reset has something
// to undo. Afterwards the cell at row 1, column 1 holds code 0, not the code of a blank.
TEST_F(GraphicsScreen, EnteringTheModeClearsEverythingAndSetsWhite) {
  Screen text_screen{host};
  text_screen.set_color(4, 2);
  text_screen.print_text("left over");
  text_screen.enter_graphics_mode();
  EXPECT_EQ(text_screen.mode(), ScreenMode::graphics);
  EXPECT_EQ(text_screen.rows(), 30);
  EXPECT_EQ(text_screen.foreground(), 15);
  EXPECT_EQ(text_screen.cursor_row(), 1);
  EXPECT_EQ(text_screen.cursor_column(), 1);
  EXPECT_EQ(text_screen.code_at(1, 1), 0);
  EXPECT_TRUE(lit_pixels(text_screen).empty());
}

// start is plotted before the commands run, and the test adds its pixel to expected, so a case
// needs to list only the strokes. end is the current point after the last command.
struct TurtleCase {
  const char* name;
  Point start;
  std::vector<std::string> commands;  // one draw_turtle call each
  PixelSet expected;
  Point end;
};

std::vector<TurtleCase> turtle_cases() {
  std::vector<TurtleCase> cases;
  {
    TurtleCase c{"R20 draws 21 pixels", {270, 246}, {"R20"}, {}, {290, 246}};
    add_steps(c.expected, 270, 246, 1, 0, 20);
    cases.push_back(c);
  }
  {
    TurtleCase c{"closed outline", {300, 175}, {"D41", "R81", "U41", "L81"}, {}, {300, 175}};
    // The walk is down to (300, 216), right to (381, 216), up to (381, 175) and left back to the
    // start. The sides are listed rightwards and downwards here, since the set keeps no direction.
    add_steps(c.expected, 300, 175, 0, 1, 41);
    add_steps(c.expected, 300, 216, 1, 0, 81);
    add_steps(c.expected, 381, 175, 0, 1, 41);
    add_steps(c.expected, 300, 175, 1, 0, 81);
    cases.push_back(c);
  }
  {
    TurtleCase c{"E13 at 45 degrees", {236, 106}, {"E13"}, {}, {249, 93}};
    add_steps(c.expected, 236, 106, 1, -1, 13);
    cases.push_back(c);
  }
  {
    // Each diagonal letter, a missing count meaning 1, and lower case.
    TurtleCase c{"diagonals and a missing count", {100, 100}, {"F5", "g5", "h", "E"}, {}, {100, 108}};
    // The moves chain: F5 ends at (105, 105), g5 at (100, 110), h at (99, 109) and E at (100,
    // 108).
    add_steps(c.expected, 100, 100, 1, 1, 5);
    add_steps(c.expected, 105, 105, -1, 1, 5);
    add_steps(c.expected, 100, 110, -1, -1, 1);
    add_steps(c.expected, 99, 109, 1, -1, 1);
    cases.push_back(c);
  }
  {
    TurtleCase c{"blanks and tabs anywhere, several commands", {50, 60}, {" r 1\t0 d2 l 1 0 "}, {}, {50, 62}};
    // Blanks and tabs inside a number do not end it, so the text reads as r10, d2, l10.
    add_steps(c.expected, 50, 60, 1, 0, 10);
    add_steps(c.expected, 60, 60, 0, 1, 2);
    add_steps(c.expected, 50, 62, 1, 0, 10);
    cases.push_back(c);
  }
  {
    TurtleCase c{"unknown characters are skipped", {10, 10}, {"Q?R3x7;", "", "D0"}, {}, {13, 10}};
    // The x ends the count of R3, and the 7 after it belongs to no letter; if x were dropped
    // before the number was read, this would be R37. D0 and the empty text leave the point at (13,
    // 10).
    add_steps(c.expected, 10, 10, 1, 0, 3);
    cases.push_back(c);
  }
  {
    // Off the surface nothing is drawn, yet the point moves as told.
    TurtleCase c{"clipped at the top left", {-5, -5}, {"F20"}, {}, {15, 15}};
    // The stroke runs from (-5, -5) to (15, 15), of which the 16 pixels from (0, 0) onwards are on
    // the surface.
    add_steps(c.expected, 0, 0, 1, 1, 15);
    cases.push_back(c);
  }
  {
    TurtleCase c{
        "a long way off and back", {630, 10}, {"R99999999999999999999", "L99999999999999999999"}, {}, {630, 10}};
    // Twenty nines exceed a 64-bit integer, so the count cannot be held as written; R and L must
    // still come out equal for the point to return to 630. Only x = 630 to 639 is visible.
    add_steps(c.expected, 630, 10, 1, 0, 9);
    cases.push_back(c);
  }
  return cases;
}

TEST_F(GraphicsScreen, TurtleCommandsDrawFromTheCurrentPoint) {
  for (const TurtleCase& c : turtle_cases()) {
    SCOPED_TRACE(c.name);
    screen.enter_graphics_mode();
    screen.plot_point(c.start.x, c.start.y);
    for (const std::string& commands : c.commands) screen.draw_turtle(commands);
    PixelSet expected = c.expected;
    // plot_point lights the start only where it is on the surface; the case that starts at (-5,
    // -5) has no such pixel.
    if (c.start.x >= 0 && c.start.y >= 0) expected.insert({c.start.x, c.start.y});
    EXPECT_EQ(lit_pixels(screen), expected);
    EXPECT_EQ(screen.current_point(), c.end);
  }
}

TEST_F(GraphicsScreen, StrokesUseTheForegroundColour) {
  screen.set_foreground(14);
  screen.plot_point(5, 5);
  screen.draw_turtle("R2");
  EXPECT_EQ(screen.pixel(5, 5), 14);
  EXPECT_EQ(screen.pixel(7, 5), 14);
  screen.set_foreground(1);
  screen.draw_box(20, 30, 10, 40);  // corners in any order
  EXPECT_EQ(screen.pixel(10, 30), 1);
  EXPECT_EQ(screen.pixel(20, 40), 1);
  EXPECT_EQ(screen.pixel(15, 35), 0);
  // The current point becomes the second corner as passed, not a corner of the sorted box such as
  // (20, 40).
  EXPECT_EQ(screen.current_point(), (Point{10, 40}));
}

TEST_F(GraphicsScreen, DrawingFarOffTheSurfaceIsHarmless) {
  screen.draw_box(-1000000, -1000000, 2000000000, 2000000000);
  screen.plot_point(-1, 480);
  // The radius is above 2147483647, the largest 32-bit signed integer. The surface is about
  // 2000000000 from the centre, well inside the circle, so no pixel of it is lit.
  screen.draw_circle(2000000000, 0, 3.0e9f);
  screen.draw_circle(320, 240, -std::numeric_limits<float>::infinity());
  // Column 640 is the first one past the right edge: nothing is painted, yet the current point
  // still moves there.
  screen.paint_region(640, 0, 1, 15);
  EXPECT_TRUE(lit_pixels(screen).empty());
  EXPECT_EQ(screen.current_point(), (Point{640, 0}));
  screen.draw_box(-10, -10, 700, 500);  // every edge off the surface
  EXPECT_TRUE(lit_pixels(screen).empty());
}

TEST_F(GraphicsScreen, EveryDrawingCallMovesTheRevisionOn) {
  const auto before = screen.revision();
  screen.plot_point(1, 1);
  screen.draw_box(1, 1, 3, 3);
  screen.draw_circle(10, 10, 2.0f);
  screen.paint_region(2, 2, 1, 15);
  screen.draw_turtle("R3");
  // Each of the five calls counts once, however many pixels it changes.
  EXPECT_EQ(screen.revision(), before + 5);
}

PixelSet circle_offsets(const Screen& screen, Point centre) {
  PixelSet offsets;
  // Takes everything lit for the circle, so the caller must erase a pixel that comes from anything
  // else.
  for (auto [x, y] : lit_pixels(screen)) offsets.insert({x - centre.x, y - centre.y});
  return offsets;
}

PixelSet symmetric(std::vector<std::pair<int, int>> firsts) {
  PixelSet set;
  for (auto [a, b] : firsts) {
    for (int sa : {-1, 1}) {
      for (int sb : {-1, 1}) {
        // Mirrors (a, b) in both axes and the diagonal. Points with a zero or with equal members
        // have fewer images and the set merges the repeats: (2, 0) gives 4 and (2, 1) gives 8, the
        // 12 pixels of radius 2.
        set.insert({sa * a, sb * b});
        set.insert({sb * b, sa * a});
      }
    }
  }
  return set;
}

TEST_F(GraphicsScreen, CirclesAreTheMidpointCircleOfTheRoundedRadius) {
  struct Case {
    float radius;
    PixelSet offsets;
  };
  // 2.4 rounds to 2 and 2.6 to 3, so they share the pixels of the whole radius listed before them.
  // Radius 0 leaves the centre alone.
  const Case cases[] = {
      {2.0f, symmetric({{2, 0}, {2, 1}})},
      {2.4f, symmetric({{2, 0}, {2, 1}})},
      {3.0f, symmetric({{3, 0}, {3, 1}, {2, 2}})},
      {2.6f, symmetric({{3, 0}, {3, 1}, {2, 2}})},
      // Here the decision value reaches exactly 0 once, and 0 takes the step inwards.
      {4.0f, symmetric({{4, 0}, {4, 1}, {3, 2}, {3, 3}})},
      {0.0f, {{0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    screen.enter_graphics_mode();
    // Puts the current point away from the centre, so the last check can tell that draw_circle
    // moved it. The mark's own pixel is taken out again below as offset (-319, -239).
    screen.plot_point(1, 1);
    screen.draw_circle(320, 240, c.radius);
    PixelSet offsets = circle_offsets(screen, {320, 240});
    offsets.erase({1 - 320, 1 - 240});
    EXPECT_EQ(offsets, c.offsets);
    EXPECT_EQ(screen.current_point(), (Point{320, 240}));
  }
}

TEST_F(GraphicsScreen, CirclePixelCountsOfTheRadiiInUse) {
  for (auto [radius, count] : {std::pair{2.0f, 12u}, {3.0f, 16u}, {20.0f, 112u}}) {
    screen.enter_graphics_mode();
    screen.draw_circle(100, 100, radius);
    const PixelSet offsets = circle_offsets(screen, {100, 100});
    EXPECT_EQ(offsets.size(), count) << radius;
    for (auto [x, y] : offsets) {
      // Every pixel lies within half a pixel of the true circle.
      const double distance = std::sqrt(double(x * x + y * y));
      EXPECT_NEAR(distance, radius, 0.75) << x << "," << y;
    }
  }
}

TEST_F(GraphicsScreen, CircleAtTheCornerIsClipped) {
  screen.draw_circle(0, 0, 20.0f);
  const PixelSet lit = lit_pixels(screen);
  EXPECT_EQ(lit.count({20, 0}), 1u);
  EXPECT_EQ(lit.count({0, 20}), 1u);
  // The squared distance must lie between 361 and 441, which keeps the visible quarter within one
  // pixel of radius 20.
  for (auto [x, y] : lit) EXPECT_TRUE(x * x + y * y > 19 * 19 && x * x + y * y < 21 * 21);
}

// The results frame: a white outline with a blue inside.
void draw_results_frame(Screen& screen) {
  // Draws in the foreground the caller has set, which must be 15: the fill stops only at colour
  // 15. Its start (2, 19) is the first pixel inside the upper left corner.
  screen.draw_box(1, 18, 638, 463);
  screen.paint_region(2, 19, 1, 15);
}

TEST_F(GraphicsScreen, ResultsFrameIsOutlinedAndFilled) {
  screen.draw_box(1, 18, 638, 463);
  EXPECT_EQ(screen.current_point(), (Point{638, 463}));
  screen.paint_region(2, 19, 1, 15);
  EXPECT_EQ(screen.current_point(), (Point{2, 19}));
  for (int y = 0; y < Screen::height; ++y) {
    for (int x = 0; x < Screen::width; ++x) {
      const bool in_box = x >= 1 && x <= 638 && y >= 18 && y <= 463;
      const bool on_edge = in_box && (x == 1 || x == 638 || y == 18 || y == 463);
      const int expected = on_edge ? 15 : in_box ? 1 : 0;
      ASSERT_EQ(screen.pixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(GraphicsScreen, LabelShowsWhiteGlyphsOnBlackInsideTheBlueField) {
  draw_results_frame(screen);
  // Row 13, column 42 starts at pixel x = 41 * 8 = 328, y = 12 * 16 = 192. Three glyphs reach x =
  // 351 and y = 207; the loops look two pixels further on each side.
  screen.set_cursor(13, 42);
  screen.print_text("IC1");
  const std::string label = "IC1";
  for (int y = 190; y < 210; ++y) {
    for (int x = 326; x < 354; ++x) {
      int expected = 1;  // the blue field around the label
      if (x >= 328 && x <= 351 && y >= 192 && y <= 207) {
        // For x = 340, (340 - 328) / 8 = 1 picks the C, and the remainder 4 is the pixel column
        // within its glyph.
        const auto glyph = glyph_rows(static_cast<std::uint8_t>(label[static_cast<std::size_t>((x - 328) / 8)]));
        expected = glyph_pixel(glyph, (x - 328) % 8, y - 192) ? 15 : 0;
      }
      ASSERT_EQ(screen.pixel(x, y), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(screen.code_at(13, 43), 'C');
  EXPECT_EQ(screen.cursor_column(), 45);
}

TEST_F(GraphicsScreen, TextReplacesTheCellAndLaterStrokesStayOnTop) {
  screen.set_foreground(14);
  screen.draw_box(0, 0, 15, 15);  // the outline of the cells at row 1, columns 1 and 2
  screen.set_cursor(1, 1);
  // Code 219 sets the whole cell to colour 14, and the blank after it clears the second cell to 0,
  // outline included: a glyph replaces its background as well.
  screen.print_text(std::string(1, static_cast<char>(219)));
  screen.print_text(" ");
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) ASSERT_EQ(screen.pixel(x, y), x < 8 ? 14 : 0) << x << "," << y;
  }
  screen.set_foreground(15);
  screen.plot_point(0, 8);
  screen.draw_turtle("R15");
  EXPECT_EQ(screen.pixel(3, 8), 15);
  EXPECT_EQ(screen.pixel(12, 8), 15);
}

TEST_F(GraphicsScreen, FillStartedOnTheBorderChangesNothing) {
  screen.draw_box(10, 10, 50, 50);
  const std::vector<std::uint8_t> before = screen.pixels();
  // (10, 30) is on the left side of the box and already has the border colour, so the fill ends at
  // once and only the current point moves.
  screen.paint_region(10, 30, 1, 15);
  EXPECT_EQ(screen.pixels(), before);
  EXPECT_EQ(screen.current_point(), (Point{10, 30}));
}

TEST_F(GraphicsScreen, FillWithoutABorderCoversTheWholeSurface) {
  screen.paint_region(639, 479, 4, 15);
  EXPECT_EQ(screen.pixels(), std::vector<std::uint8_t>(Screen::width * Screen::height, 4));
  screen.paint_region(0, 0, 6, 15);  // the surface already holds one colour: filled again
  EXPECT_EQ(screen.pixels(), std::vector<std::uint8_t>(Screen::width * Screen::height, 6));
}

// Breadth-first flood fill, one pixel at a time: what the fill must match.
std::vector<std::uint8_t> reference_fill(std::vector<std::uint8_t> pixels, int x0, int y0, std::uint8_t fill,
                                         std::uint8_t border) {
  const auto at = [](int x, int y) { return static_cast<std::size_t>(y * Screen::width + x); };
  if (pixels[at(x0, y0)] == border) return pixels;
  // Visited pixels are tracked apart from their colour, as the region may already hold the fill
  // colour and a test by colour would stop there.
  std::vector<bool> seen(pixels.size());
  std::deque<std::pair<int, int>> queue{{x0, y0}};
  seen[at(x0, y0)] = true;
  while (!queue.empty()) {
    auto [x, y] = queue.front();
    queue.pop_front();
    pixels[at(x, y)] = fill;
    // Four neighbours, not eight: a diagonal gap between border pixels does not let the fill
    // through.
    for (auto [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
      if (nx < 0 || ny < 0 || nx >= Screen::width || ny >= Screen::height) continue;
      if (seen[at(nx, ny)] || pixels[at(nx, ny)] == border) continue;
      // Marked on entering the queue, not on leaving it, so a pixel reached from several
      // neighbours is queued once.
      seen[at(nx, ny)] = true;
      queue.push_back({nx, ny});
    }
  }
  return pixels;
}

// Random mazes of border pixels over a mix of colours that includes the fill
// colour itself, which the fill must pass through like any other.
TEST_F(GraphicsScreen, FillReachesExactlyWhatABreadthFirstFillReaches) {
  struct Case {
    unsigned seed;
    int border_percent;
    int fill;
    int border;
  };
  const Case cases[] = {{1, 30, 1, 15}, {2, 45, 1, 15}, {3, 55, 2, 15}, {4, 40, 15, 15}, {5, 20, 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    screen.enter_graphics_mode();
    std::mt19937 random(c.seed);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> other(0, 3);
    for (int y = 0; y < Screen::height; ++y) {
      for (int x = 0; x < Screen::width; ++x) {
        const bool border = percent(random) < c.border_percent;
        // The fourth colour is 4 when the border is 15 and 5 when it is 3, so no open pixel has
        // the border colour by chance.
        const int colour =
            border ? c.border : std::array{0, 1, 2, 15 == c.border ? 4 : 5}[static_cast<std::size_t>(other(random))];
        screen.set_foreground(colour);
        screen.plot_point(x, y);
      }
    }
    // A start on the border would leave the surface unchanged and test nothing, so it slides right
    // to the first open pixel of row 240.
    int x0 = 320;
    while (screen.pixel(x0, 240) == c.border) ++x0;
    // Worked out before paint_region alters the surface. No maze is stored, so a standard library
    // that deals the random numbers differently still gives a valid comparison.
    const auto expected = reference_fill(screen.pixels(), x0, 240, static_cast<std::uint8_t>(c.fill),
                                         static_cast<std::uint8_t>(c.border));
    screen.paint_region(x0, 240, c.fill, c.border);
    EXPECT_EQ(screen.pixels(), expected);
  }
}

// Pixels of the fill colour met only after many runs have been filled: the
// fill must still tell them from the runs it has already passed.
TEST_F(GraphicsScreen, FillMeetsItsOwnColourOnlyFarFromTheStart) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> percent(0, 99);
  for (int y = 0; y < Screen::height; ++y) {
    for (int x = 0; x < Screen::width; ++x) {
      const bool border = percent(random) < 30;
      // In rows 0 to 399 the open pixels are black; from row 400 about half of them already have
      // the fill colour 1. The start is in row 0, so the fill has crossed many rows before it
      // meets them.
      screen.set_foreground(border ? 15 : (y >= 400 && percent(random) < 50 ? 1 : 0));
      screen.plot_point(x, y);
    }
  }
  int x0 = 0;
  while (screen.pixel(x0, 0) == 15) ++x0;
  const auto expected = reference_fill(screen.pixels(), x0, 0, 1, 15);
  screen.paint_region(x0, 0, 1, 15);
  EXPECT_EQ(screen.pixels(), expected);
}

TEST_F(GraphicsScreen, FillFollowsASpiralCorridor) {
  // A spiral reaches back over itself in both directions on every row.
  screen.draw_box(0, 0, 639, 479);
  int left = 10, top = 8, right = 630, bottom = 470;
  screen.plot_point(right, top);
  const auto go = [&](char letter, int length) { screen.draw_turtle(letter + std::to_string(length)); };
  while (right - left > 16 && bottom - top > 16) {
    // The length comes from the current x because the previous turn's U leg ran along the old
    // right side: the second turn goes from 630 to 18, a length of 612.
    go('L', screen.current_point().x - left);
    go('D', bottom - top);
    go('R', right - left);
    // Moved down before the U leg, so that leg stops 8 pixels below the turn's L leg and leaves
    // the opening into the corridor.
    top += 8;
    go('U', bottom - top);
    left += 8;
    right -= 8;
    bottom -= 8;
  }
  const auto expected = reference_fill(screen.pixels(), 5, 5, 2, 15);
  screen.paint_region(5, 5, 2, 15);
  EXPECT_EQ(screen.pixels(), expected);
  // The ring between the outer box and the spiral holds fewer than 20000 pixels, so this count is
  // reached only if the fill went on through the corridor.
  EXPECT_GT(std::count(expected.begin(), expected.end(), 2), 100000);
}

// A row of text on every row of the grid, and a mark at the left edge of each pixel row.
void draw_every_row(Screen& screen) {
  for (int y = 0; y < Screen::height; ++y) {
    // Colours run from 1 to 15 and differ between rows 1 apart and rows 16 apart, so a shift by
    // one pixel row or one text row shows.
    screen.set_foreground(1 + y % 15);
    screen.plot_point(y % 7, y);
  }
  for (int row = 1; row <= 30; ++row) {
    screen.set_foreground(1 + row % 15);
    screen.set_cursor(row, 10 + row);
    screen.print_text("row" + std::to_string(row));
  }
}

TEST_F(GraphicsScreen, NewlineOnTheLastRowScrollsTheWindowButNotTheLastRow) {
  draw_every_row(screen);
  screen.set_cursor(30, 1);
  screen.print_text("Z", true);
  const std::vector<std::uint8_t> before = [&] {
    // What the surface held just before the newline.
    testing::FakeHost other_host;
    Screen copy{other_host};
    copy.enter_graphics_mode();
    draw_every_row(copy);
    copy.set_cursor(30, 1);
    copy.print_text("Z");
    return copy.pixels();
  }();
  const auto at = [](int x, int y) { return static_cast<std::size_t>(y * Screen::width + x); };
  for (int y = 0; y < Screen::height; ++y) {
    for (int x = 0; x < Screen::width; ++x) {
      std::uint8_t expected = 0;
      if (y < 448) expected = before[at(x, y + 16)];  // rows 2 to 29 moved up
      if (y >= 464) expected = before[at(x, y)];      // row 30 stays
      ASSERT_EQ(screen.pixel(x, y), expected) << x << "," << y;
    }
  }
  // Row r now holds the text of row r + 1, which starts at column 10 + r + 1.
  for (int row = 1; row <= 28; ++row) EXPECT_EQ(screen.code_at(row, 10 + row + 1), 'r') << row;
  EXPECT_EQ(screen.code_at(28, 10 + 29 + 3), '2');
  EXPECT_EQ(screen.code_at(30, 1), 'Z');
  EXPECT_EQ(screen.code_at(30, 40), 'r');
  EXPECT_EQ(screen.cursor_row(), 29);
  EXPECT_EQ(screen.cursor_column(), 1);
}

TEST_F(GraphicsScreen, NewlineAboveTheWindowBottomMovesNoPixel) {
  draw_every_row(screen);
  const std::vector<std::uint8_t> before = screen.pixels();
  screen.set_cursor(28, 5);
  // The step from row 28 to row 29 stays inside the scrolling window, whose last row is 29.
  screen.print_text("", true);
  EXPECT_EQ(screen.pixels(), before);
  EXPECT_EQ(screen.cursor_row(), 29);
}

// Captures the cell under the entry cursor each time line_input shows the screen.
class CapturingHost : public testing::FakeHost {
 public:
  using FakeHost::FakeHost;
  void show(const Screen& screen) override {
    std::vector<std::uint8_t> cell;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) cell.push_back(screen.pixel(cell_x + x, cell_y + y));
    }
    shown.push_back(cell);
  }
  // Upper left pixel of the watched cell; the test sets both before line_input shows the screen
  // for the first time.
  int cell_x = 0;
  int cell_y = 0;
  std::vector<std::vector<std::uint8_t>> shown;
};

TEST(GraphicsEntryCursor, BlockIsDrawnInExclusiveOrAndRemovedAgain) {
  // The first show comes before Ins is read and the second before Enter, by which time insert mode
  // is on.
  CapturingHost host("{Ins}{Enter}");
  Screen screen{host};
  screen.enter_graphics_mode();
  draw_results_frame(screen);
  screen.set_cursor(10, 20);
  host.cell_x = 19 * 8;
  host.cell_y = 9 * 16;
  screen.line_input("");
  ASSERT_GE(host.shown.size(), 2u);
  // Over blue (1) the white cursor shows as 1 ^ 15: the full block, then the lower half in insert mode.
  EXPECT_EQ(host.shown[0], std::vector<std::uint8_t>(128, 14));
  const auto lower_half = glyph_rows(220);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(host.shown[1][static_cast<std::size_t>(y * 8 + x)], glyph_pixel(lower_half, x, y) ? 14 : 1);
    }
  }
  for (int y = 0; y < 16; ++y) {
    // A second exclusive or with 15 takes 14 back to 1, so the blue field is whole again.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(screen.pixel(host.cell_x + x, host.cell_y + y), 1);
  }
}

}  // namespace
}  // namespace qn
