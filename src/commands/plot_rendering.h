#pragma once
#include <string>

#include "plot/supply_plot.h"
#include "plot/verdict_map.h"

namespace qn {

// The bytes of the plot's and the map's files. Each throws
// std::runtime_error, beginning "cannot draw the plot" or "cannot draw the
// map", when cairo cannot draw it.
std::string plot_file_bytes(const SupplyPlot& plot, PlotFormat format);
std::string map_file_bytes(const VerdictMap& map, PlotFormat format);

}  // namespace qn
