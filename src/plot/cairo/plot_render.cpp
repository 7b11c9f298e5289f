// The drawing itself, with cairo: its SVG and PNG surfaces share one path.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "plot/cairo/cairo_output.h"
#include "plot/simplified_polyline.h"
#include "plot/supply_plot.h"

namespace qn {
namespace {

constexpr double width_pt = 960;
constexpr double height_pt = 640;
constexpr double left_pt = 70;
constexpr double right_pt = 280;  // the legend's column
constexpr double top_pt = 50;
constexpr double gap_pt = 40;
constexpr double bottom_pt = 50;
// How far a line may pass from a point of its series: a tenth of a pixel
// in the PNG, which no eye tells from the line through every point.
constexpr double line_tolerance_pt = 0.1;

// A rectangle on the page with the ranges of values it spans. Each range needs its high end
// different from its low one, for both conversions divide by the difference.
struct Panel {
  double x, y, width, height;
  PlotRange across;
  PlotRange down;
  double to_x(double value) const { return x + (value - across.low) / (across.high - across.low) * width; }
  // Page coordinates grow downwards, so the value is taken from the panel's lower edge: with y 50,
  // height 310 and a range of 0 to 20, the value 15 lands at 360 - 232.5 = 127.5. Values out of
  // range land outside the panel, and draw_series clips them.
  double to_y(double value) const { return y + height - (value - down.low) / (down.high - down.low) * height; }
};

void set_colour(cairo_t* cr, const Rgb& colour) {
  cairo_set_source_rgb(cr, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
}

// Six significant digits without trailing zeros, so a tick that rounding left at
// 0.30000000000000004 reads 0.3.
std::string tick_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The grid goes first and the frame over it, so that a grid line at the panel's edge does not grey
// the frame. The labels ask for ticks with the same range and count as the lines, and the two must
// be changed together or the labels part from their lines.
void draw_axes(cairo_t* cr, const Panel& panel, const char* unit, bool time_labels) {
  cairo_set_line_width(cr, 1);
  cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
  for (const double tick : plot_ticks(panel.down, 6)) {
    cairo_move_to(cr, panel.x, panel.to_y(tick));
    cairo_line_to(cr, panel.x + panel.width, panel.to_y(tick));
  }
  for (const double tick : plot_ticks(panel.across, 8)) {
    cairo_move_to(cr, panel.to_x(tick), panel.y);
    cairo_line_to(cr, panel.to_x(tick), panel.y + panel.height);
  }
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_rectangle(cr, panel.x, panel.y, panel.width, panel.height);
  cairo_stroke(cr);
  cairo_set_font_size(cr, 11);
  for (const double tick : plot_ticks(panel.down, 6)) {
    const std::string text = tick_text(tick);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_move_to(cr, panel.x - 6 - extents.width, panel.to_y(tick) + extents.height / 2);
    cairo_show_text(cr, text.c_str());
  }
  if (time_labels) {
    for (const double tick : plot_ticks(panel.across, 8)) {
      const std::string text = tick_text(tick);
      cairo_text_extents_t extents;
      cairo_text_extents(cr, text.c_str(), &extents);
      cairo_move_to(cr, panel.to_x(tick) - extents.width / 2, panel.y + panel.height + 16);
      cairo_show_text(cr, text.c_str());
    }
    cairo_move_to(cr, panel.x + panel.width / 2 - 20, panel.y + panel.height + 34);
    cairo_show_text(cr, "time (ms)");
  }
  // The turn is a quarter circle anticlockwise about the origin, while the point set before it
  // stays in place, so the unit reads upwards from there. Without the restore, everything drawn
  // later would be turned too.
  cairo_save(cr);
  cairo_move_to(cr, panel.x - 50, panel.y + panel.height / 2 + 10);
  cairo_rotate(cr, -1.5707963267948966);
  cairo_show_text(cr, unit);
  cairo_restore(cr);
}

// The line of a series: solid or dashed for the solver's, short black dashes for
// the simulator's, which lie over them.
void set_line(cairo_t* cr, const PlotSeries& series) {
  set_colour(cr, series.colour);
  if (series.simulated) {
    const double short_dashes[] = {2, 2.5};
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_dash(cr, short_dashes, 2, 0);
    return;
  }
  const double dashes[] = {6, 4};
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  // A count of zero dashes makes the line solid, whatever pattern was set on the context before.
  cairo_set_dash(cr, dashes, series.dashed ? 2 : 0, 0);
}

// Clipped to the panel, since a series may leave the ranges shown. The save and restore confine
// the clip and the dashes to this series; a clip left in place would cut off the other panel and
// the legend. An empty series returns early because the path starts from its first point.
void draw_series(cairo_t* cr, const Panel& panel, const PlotSeries& series) {
  if (series.points.empty()) return;
  cairo_save(cr);
  cairo_rectangle(cr, panel.x, panel.y, panel.width, panel.height);
  cairo_clip(cr);
  set_line(cr, series);
  std::vector<PlotPoint> drawn;
  drawn.reserve(series.points.size());
  for (const auto& [across, down] : series.points) drawn.emplace_back(panel.to_x(across), panel.to_y(down));
  // Simplified only after the conversion to page points, because the tolerance is a distance on
  // the page and would mean nothing between milliseconds and volts.
  drawn = simplified_polyline(drawn, line_tolerance_pt);
  cairo_move_to(cr, drawn.front().first, drawn.front().second);
  for (const auto& [x, y] : drawn) cairo_line_to(cr, x, y);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// One entry for each different wording: series that share their words show once, with the line
// style of the first. The list holds pointers to strings in the plot itself, which outlives the
// call.
void draw_legend(cairo_t* cr, const SupplyPlot& plot) {
  double y = top_pt + 10;
  const double x = width_pt - right_pt + 20;
  cairo_set_font_size(cr, 11);
  std::vector<const std::string*> shown;
  for (const PlotSeries& series : plot.series) {
    const std::string& words = series.legend.empty() ? series.name : series.legend;
    if (std::any_of(shown.begin(), shown.end(), [&](const std::string* other) { return *other == words; })) continue;
    shown.push_back(&words);
    set_line(cr, series);
    cairo_move_to(cr, x, y - 4);
    cairo_line_to(cr, x + 28, y - 4);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, x + 36, y);
    cairo_show_text(cr, words.c_str());
    y += 17;
  }
}

void draw(cairo_t* cr, const SupplyPlot& plot) {
  // Lines smoothed over cairo's coarser grid of samples: as smooth to the
  // eye for lines this wide, and a tenth of the PNG's time less. Text keeps
  // its own smoothing; the SVG leaves it to whatever shows it.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
  // The whole page is painted first, for the PNG's pixels start at zero, which is black.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  use_picture_font(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_font_size(cr, 15);
  cairo_move_to(cr, left_pt, 30);
  cairo_show_text(cr, plot.title.c_str());
  const double plot_width = width_pt - left_pt - right_pt;
  const double panels = height_pt - top_pt - bottom_pt - gap_pt;
  // The panels share 640 - 50 - 50 - 40 = 500 points of height: the upper takes 310, from 50 to
  // 360, and the lower 190, from 400 to 590. Both are 960 - 70 - 280 = 610 wide over the same
  // times, so moments line up and only the lower needs time labels.
  const Panel upper{left_pt, top_pt, plot_width, panels * 0.62, plot.time_ms, plot.volts};
  const Panel lower{left_pt, top_pt + panels * 0.62 + gap_pt, plot_width, panels * 0.38, plot.time_ms, plot.amperes};
  draw_axes(cr, upper, "reservoir and output (V)", false);
  draw_axes(cr, lower, "secondary (A)", true);
  // Drawn in the plot's order after both grids, so a later series covers an earlier one; the
  // simulator's dashes lie on top only if their series come after the solver's.
  for (const PlotSeries& series : plot.series) draw_series(cr, series.lower_panel ? lower : upper, series);
  draw_legend(cr, plot);
}

}  // namespace

std::string render_plot(const SupplyPlot& plot, PlotFormat format) {
  return cairo_picture(width_pt, height_pt, format, [&](cairo_t* cr) { draw(cr, plot); });
}

}  // namespace qn
