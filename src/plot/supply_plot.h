#pragma once
#include <string>
#include <vector>

#include "design/design_checks.h"
#include "design/design_model.h"
#include "screen/palette.h"

namespace qn {

// One line of a plot: points in milliseconds and volts (upper panel) or
// amperes (lower panel).
struct PlotSeries {
  std::string name;
  std::vector<std::pair<double, double>> points;
  Rgb colour;
  bool dashed = false;
  bool lower_panel = false;  // the current axis
};

struct PlotRange {
  double low = 0;
  double high = 0;
};

// What a picture of the supply shows, before any drawing: its title, its
// lines and the ranges of its axes.
struct SupplyPlot {
  std::string title;
  std::vector<PlotSeries> series;
  PlotRange time_ms;
  PlotRange volts;
  PlotRange amperes;
};

// The supply over two mains cycles at the four operating points: the
// reservoir, the regulated output and the input the stage needs in the upper
// panel, the secondary current in the lower one.
SupplyPlot supply_plot(const DesignModel& model, CheckStatus verdict, const std::string& design_words);

// Measured lines drawn over the solver's: each series is added as it is.
void add_measured(SupplyPlot& plot, std::vector<PlotSeries> measured);

enum class PlotFormat { svg, png };

// The plot drawn with cairo, as the bytes of an SVG or PNG file (in the plot
// module: the program reaches it through that). Throws std::runtime_error
// when cairo cannot draw it.
std::string render_plot(const SupplyPlot& plot, PlotFormat format);

// "Nice" tick positions over a range: steps of 1, 2 or 5 × 10ⁿ, about `wanted` of them.
std::vector<double> plot_ticks(PlotRange range, int wanted);

}  // namespace qn
