#pragma once
#include <string>

#include "plot/supply_plot.h"
#include "plot/verdict_map.h"

namespace qn {

// The plot and the map drawn by the plot module, loaded at the first of
// them. Each throws std::runtime_error, naming why, when the module cannot be
// loaded or draw.
std::string render_plot_in_module(const SupplyPlot& plot, PlotFormat format);
std::string render_map_in_module(const VerdictMap& map, PlotFormat format);

}  // namespace qn
