#pragma once
#include <string>

#include "plot/supply_plot.h"

namespace qn {

// The plot drawn by the plot module, loaded at the first plot. Throws
// std::runtime_error, naming why, when the module cannot be loaded or draw.
std::string render_plot_in_module(const SupplyPlot& plot, PlotFormat format);

}  // namespace qn
