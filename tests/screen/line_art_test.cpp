/*
 * Checks the description of a drawing that Screen keeps beside its pixels: a list of strokes with
 * end points and colour, each carrying the index of the figure it was drawn in, or -1.
 * begin_figure and end_figure bracket the strokes of a figure, entering graphics mode empties both
 * lists, and the pixels do not depend on the description.
 */
#include <gtest/gtest.h>

#include <string>

#include "screen/screen.h"
#include "support/fake_host.h"

namespace qn {
namespace {

TEST(LineArt, StrokesAreDescribedWithTheFigureTheyBelongTo) {
  testing::FakeHost host;
  Screen screen(host);
  screen.enter_graphics_mode();
  screen.set_foreground(15);
  screen.draw_box(10, 20, 30, 40);
  screen.set_foreground(14);
  screen.begin_figure(FigureKind::diode_up, 100, 50);
  // Adds no stroke and only sets where the turtle starts: G10 leads to (90, 60), R20 to (110, 60)
  // and H10 back to (100, 50).
  screen.plot_point(100, 50);
  screen.draw_turtle("G10R20H10");
  screen.end_figure();
  screen.draw_turtle("D5");
  const LineArt& art = screen.line_art();
  ASSERT_EQ(art.figures.size(), 1u);
  EXPECT_EQ(art.figures[0].kind, FigureKind::diode_up);
  EXPECT_EQ(art.figures[0].x, 100);
  EXPECT_EQ(art.figures[0].y, 50);
  EXPECT_EQ(art.figures[0].colour, 14);
  ASSERT_EQ(art.strokes.size(), 8u);  // the box's four sides, the triangle's three, the last move
  for (int i = 0; i < 4; ++i) EXPECT_EQ(art.strokes[static_cast<std::size_t>(i)].figure, -1) << i;
  EXPECT_EQ(art.strokes[4].figure, 0);
  EXPECT_EQ((std::array{art.strokes[4].x1, art.strokes[4].y1, art.strokes[4].x2, art.strokes[4].y2}),
            (std::array{100, 50, 90, 60}));
  EXPECT_FALSE(art.strokes[4].straight());
  EXPECT_TRUE(art.strokes[5].straight());
  EXPECT_EQ(art.strokes[7].figure, -1);
  EXPECT_EQ(art.strokes[7].colour, 14);

  screen.enter_graphics_mode();
  EXPECT_TRUE(screen.line_art().strokes.empty());
  EXPECT_TRUE(screen.line_art().figures.empty());
}

TEST(LineArt, DescribingAFigureChangesNoPixel) {
  testing::FakeHost host;
  Screen plain(host);
  Screen described(host);
  for (Screen* screen : {&plain, &described}) {
    screen->enter_graphics_mode();
    if (screen == &described) screen->begin_figure(FigureKind::capacitor, 50, 50);
    screen->plot_point(50, 50);
    screen->draw_turtle("D50R20L40");
    screen->draw_circle(200, 200, 20);
    // Also called on plain, where no figure is open.
    screen->end_figure();
  }
  EXPECT_EQ(plain.pixels(), described.pixels());
}

// A drawing without end (a turtle text of a million moves) keeps a bounded
// description; its pixels are drawn all the same.
TEST(LineArt, TheDescriptionHasABound) {
  testing::FakeHost host;
  Screen screen(host);
  screen.enter_graphics_mode();
  std::string moves;
  // The 5000 moves go down and up by one pixel and end where they began, at (0, 0), so R600 ends
  // at (600, 0). Each move counts as a stroke.
  for (int i = 0; i < 5000; ++i) moves += i % 2 ? "U1" : "D1";
  screen.draw_turtle(moves + "R600");
  EXPECT_EQ(screen.line_art().strokes.size(), LineArt::max_strokes);
  EXPECT_EQ(screen.pixel(600, 0), 15);
  // Opened without end_figure in between; the ten beyond the limit are not added.
  for (std::size_t i = 0; i < LineArt::max_figures + 10; ++i) screen.begin_figure(FigureKind::ground, 0, 0);
  EXPECT_EQ(screen.line_art().figures.size(), LineArt::max_figures);
}

}  // namespace
}  // namespace qn
