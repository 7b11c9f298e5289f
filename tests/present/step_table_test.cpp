/*
 * Runs a capacitor step at several wire heights and checks both records of the result: the strokes
 * and figures kept in the screen's line art, and a few pixels.
 */
#include <gtest/gtest.h>

#include <vector>

#include "present/step_table.h"
#include "support/fake_host.h"

namespace qn {
namespace {

struct Segment {
  int x1, y1, x2, y2;
  bool operator==(const Segment&) const = default;
};

// Keeps the drawing order, and Segment compares end by end, so the expected lists must match in
// order and direction too.
std::vector<Segment> strokes_of_figure(const LineArt& art, int figure) {
  std::vector<Segment> found;
  for (const LineStroke& s : art.strokes) {
    if (s.figure == figure) found.push_back({s.x1, s.y1, s.x2, s.y2});
  }
  return found;
}

// A capacitor hangs from whatever wire its step names: nothing of it is tied
// to one height of the schematic.
TEST(StepTable, CapacitorAndItsGroundFollowTheWireHeight) {
  for (const int wire : {196, 100, 300}) {
    SCOPED_TRACE(wire);
    testing::FakeHost host;
    Screen screen(host);
    const Step steps[] = {steps::enter_graphics_mode(), steps::capacitor(240, wire)};
    run_steps(screen, steps);

    const LineArt& art = screen.line_art();
    // The ground is a figure of its own: index 0 holds the capacitor's four strokes, index 1 the
    // ground's three.
    ASSERT_EQ(art.figures.size(), 2u);
    EXPECT_EQ(art.figures[0].kind, FigureKind::capacitor);
    EXPECT_EQ(art.figures[0].x, 240);
    EXPECT_EQ(art.figures[0].y, wire);
    EXPECT_EQ(art.figures[1].kind, FigureKind::ground);
    EXPECT_EQ(art.figures[1].y, wire + 105);
    // For a wire at y 100 the plates lie at 150 and 155, and the lower lead ends at 205, where the
    // ground starts.
    const std::vector<Segment> capacitor = {{240, wire, 240, wire + 50},
                                            {230, wire + 50, 250, wire + 50},
                                            {230, wire + 55, 250, wire + 55},
                                            {240, wire + 55, 240, wire + 105}};
    EXPECT_EQ(strokes_of_figure(art, 0), capacitor);
    const std::vector<Segment> ground = {
        {230, wire + 105, 250, wire + 105}, {233, wire + 110, 247, wire + 110}, {236, wire + 115, 244, wire + 115}};
    EXPECT_EQ(strokes_of_figure(art, 1), ground);
    EXPECT_EQ(screen.pixel(240, wire), 15);
    EXPECT_EQ(screen.pixel(240, wire + 52), 0);  // between the plates
    EXPECT_EQ(screen.pixel(236, wire + 115), 15);
  }
}

}  // namespace
}  // namespace qn
