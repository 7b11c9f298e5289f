#pragma once
#include <cairo.h>

#include <functional>
#include <string>

#include "plot/supply_plot.h"

namespace qn {

// A picture of `width_pt` x `height_pt` drawn by `draw` on a cairo context and
// returned as the bytes of an SVG document or a PNG file. Throws
// std::runtime_error "cairo: why" when cairo fails at any step.
std::string cairo_picture(double width_pt, double height_pt, PlotFormat format,
                          const std::function<void(cairo_t*)>& draw);

}  // namespace qn
