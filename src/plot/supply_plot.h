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
  bool simulated = false;    // the simulator's: drawn in short dashes over the solver's lines
  // The legend's words when they are not the name; series with the same
  // words share one entry.
  std::string legend = {};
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

// ngspice's curves at low mains over the same two cycles, in milliseconds
// from the secondary's rising zero crossing, where the solver's begin too.
struct SimulatedCurves {
  std::vector<std::pair<double, double>> reservoir_v;
  std::vector<std::pair<double, double>> output_v;
  std::vector<std::pair<double, double>> secondary_a;
};
inline constexpr std::size_t most_simulated_points = 800;  // as many as a solver's line has
inline constexpr const char* simulated_legend = "ngspice, low mains";

// The curves drawn over the low mains lines, each thinned to
// most_simulated_points, the axes widened to hold them; one legend entry.
void add_simulated(SupplyPlot& plot, const SimulatedCurves& curves);

// At most `most` of the points (at least 4), in time order: the first, the
// last, and the lowest and highest of each of equal stretches of time between,
// so that a narrow peak survives.
std::vector<std::pair<double, double>> decimated(const std::vector<std::pair<double, double>>& points,
                                                 std::size_t most);

enum class PlotFormat { svg, png };

// The plot drawn with cairo, as the bytes of an SVG or PNG file (in the plot
// module: the program reaches it through that). Throws std::runtime_error
// when cairo cannot draw it.
std::string render_plot(const SupplyPlot& plot, PlotFormat format);

// "Nice" tick positions over a range: steps of 1, 2 or 5 × 10ⁿ, about `wanted` of them.
std::vector<double> plot_ticks(PlotRange range, int wanted);

}  // namespace qn
