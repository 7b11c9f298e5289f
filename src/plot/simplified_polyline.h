#pragma once
#include <utility>
#include <vector>

namespace qn {

using PlotPoint = std::pair<double, double>;

// The points of a polyline that must stay for no dropped point to lie
// farther than `tolerance` from the line drawn through those kept
// (Douglas–Peucker): the first and the last always, a peak always. A line
// of eight hundred points that is flat for most of its length draws the
// same with a few dozen, and writing and stroking them is most of a plot's
// time. The points are in the units the tolerance is in (the picture's).
std::vector<PlotPoint> simplified_polyline(const std::vector<PlotPoint>& points, double tolerance);

}  // namespace qn
