/*
 * Thins a line to fewer of its own points by the Douglas-Peucker method. Starting from the two
 * ends, each stretch is split at its point farthest from the straight segment, until no point lies
 * farther than the tolerance. The kept points are marked by index, so they come out in their first
 * order whatever order the stretches were handled in.
 */
#include "plot/simplified_polyline.h"

#include <cstddef>

namespace qn {
namespace {

// The square of the distance of p from the segment a–b.
double squared_distance_from_segment(const PlotPoint& p, const PlotPoint& a, const PlotPoint& b) {
  const double dx = b.first - a.first;
  const double dy = b.second - a.second;
  const double length_squared = dx * dx + dy * dy;
  double share = 0;
  if (length_squared > 0) {
    share = ((p.first - a.first) * dx + (p.second - a.second) * dy) / length_squared;
    // Held to the segment's ends, so a line that doubles back keeps its turn: for a segment from 0
    // to 10, a point at 14 is 4 away, not 0.
    share = share < 0 ? 0 : share > 1 ? 1 : share;
  }
  const double across = p.first - (a.first + share * dx);
  const double down = p.second - (a.second + share * dy);
  return across * across + down * down;
}

}  // namespace

std::vector<PlotPoint> simplified_polyline(const std::vector<PlotPoint>& points, double tolerance) {
  const std::size_t count = points.size();
  if (count <= 2) return points;
  const double most_squared = tolerance * tolerance;
  std::vector<bool> kept(count, false);
  kept.front() = kept.back() = true;
  // Stretches still to split, by their ends; a stack rather than recursion,
  // for a line of any length.
  std::vector<std::pair<std::size_t, std::size_t>> stretches{{0, count - 1}};
  while (!stretches.empty()) {
    const auto [first, last] = stretches.back();
    stretches.pop_back();
    double farthest = -1;
    std::size_t at = first;
    for (std::size_t i = first + 1; i < last; ++i) {
      const double distance = squared_distance_from_segment(points[i], points[first], points[last]);
      if (distance > farthest) {
        farthest = distance;
        at = i;
      }
    }
    // The index stays at the first when the ends are neighbours, with nothing left to split.
    if (at == first || farthest <= most_squared) continue;
    kept[at] = true;
    stretches.emplace_back(first, at);
    stretches.emplace_back(at, last);
  }
  std::vector<PlotPoint> simplified;
  for (std::size_t i = 0; i < count; ++i) {
    if (kept[i]) simplified.push_back(points[i]);
  }
  return simplified;
}

}  // namespace qn
