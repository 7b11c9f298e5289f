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

// Sets the pictures' face, DejaVu Sans, on `cr`: read straight from its file
// where it is installed, since asking fontconfig for it costs some 7 ms of
// setup every run; through fontconfig where it is not.
void use_picture_font(cairo_t* cr);

}  // namespace qn
