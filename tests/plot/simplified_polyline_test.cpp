// Lines drawn through fewer points: none dropped lies farther than the
// tolerance from the line through those kept.
#include "plot/simplified_polyline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "design/calculations.h"
#include "plot/supply_plot.h"

namespace qn {
namespace {

double distance_from_segment(const PlotPoint& p, const PlotPoint& a, const PlotPoint& b) {
  const double dx = b.first - a.first, dy = b.second - a.second;
  const double length_squared = dx * dx + dy * dy;
  const double share =
      length_squared > 0
          ? std::clamp(((p.first - a.first) * dx + (p.second - a.second) * dy) / length_squared, 0.0, 1.0)
          : 0.0;
  return std::hypot(p.first - a.first - share * dx, p.second - a.second - share * dy);
}

// Every point of `line` against the kept segment that spans it; the kept
// points must be points of the line, in its order, with its ends.
void expect_within(const std::vector<PlotPoint>& line, const std::vector<PlotPoint>& kept, double tolerance) {
  ASSERT_GE(kept.size(), 2u);
  EXPECT_EQ(kept.front(), line.front());
  EXPECT_EQ(kept.back(), line.back());
  std::size_t segment = 0;  // kept[segment] – kept[segment + 1]
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (segment + 1 < kept.size() && line[i] == kept[segment + 1] && i > 0) ++segment;
    const std::size_t end = std::min(segment + 1, kept.size() - 1);
    EXPECT_LE(distance_from_segment(line[i], kept[segment], kept[end]), tolerance + 1e-12) << "point " << i;
  }
  EXPECT_EQ(segment, kept.size() - 1) << "the kept points are not the line's, in its order";
}

TEST(SimplifiedPolyline, KeepsWhatShowsAndDropsWhatDoesNot) {
  std::vector<PlotPoint> flat, spike, wobble, repeated;
  for (int i = 0; i <= 100; ++i) {
    flat.emplace_back(i, 7);
    spike.emplace_back(i, i == 40 ? 9 : 7);
    wobble.emplace_back(i, 7 + (i % 2 ? 0.04 : -0.04));  // within 0.1 of a line through the middle
    repeated.emplace_back(i / 10, 7);                    // ten of each point: segments of no length
  }
  const struct {
    const char* name;
    std::vector<PlotPoint> line;
    std::vector<PlotPoint> expected;
  } cases[] = {
      {"no points", {}, {}},
      {"one point", {{1, 2}}, {{1, 2}}},
      {"two points", {{1, 2}, {3, 4}}, {{1, 2}, {3, 4}}},
      {"a flat line", flat, {{0, 7}, {100, 7}}},
      {"a flat line with a spike", spike, {{0, 7}, {39, 7}, {40, 9}, {41, 7}, {100, 7}}},
      {"repeated points", repeated, {{0, 7}, {10, 7}}},
      {"a line that turns back", {{0, 0}, {10, 0}, {0, 1}, {10, 1}}, {{0, 0}, {10, 0}, {0, 1}, {10, 1}}},
  };
  for (const auto& [name, line, expected] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(simplified_polyline(line, 0.1), expected);
  }
  const auto kept = simplified_polyline(wobble, 0.1);
  EXPECT_LT(kept.size(), 10u);
  expect_within(wobble, kept, 0.1);
}

// The supply's own lines, in points on the page as they are drawn: every
// point within the tolerance, and far fewer of them.
TEST(SimplifiedPolyline, ThinsTheSupplysLinesWithinATenthOfAPoint) {
  DesignRecord record;
  record.output_voltage = 12;
  record.load_current = 0.5f;
  choose_fixed_positive_parts(record);
  const SupplyPlot plot = supply_plot(model_design(record, {}), CheckStatus::pass, "12 V");
  std::size_t before = 0, after = 0;
  for (const PlotSeries& series : plot.series) {
    SCOPED_TRACE(series.name);
    const PlotRange down = series.lower_panel ? plot.amperes : plot.volts;
    std::vector<PlotPoint> page;  // 610 × 340 points, about the upper panel's size
    for (const auto& [t, value] : series.points) {
      page.emplace_back((t - plot.time_ms.low) / (plot.time_ms.high - plot.time_ms.low) * 610,
                        (down.high - value) / (down.high - down.low) * 340);
    }
    const auto kept = simplified_polyline(page, 0.1);
    expect_within(page, kept, 0.1);
    before += page.size();
    after += kept.size();
  }
  EXPECT_LT(after * 3, before) << after << " of " << before << " points kept";
}

}  // namespace
}  // namespace qn
