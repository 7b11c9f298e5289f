#pragma once
#include <future>
#include <string>

#include "plot/supply_plot.h"
#include "plot/verdict_map.h"

namespace qn {

// The plot and the map drawn by the plot module, loaded at the first of
// them. Each throws std::runtime_error, naming why, when the module cannot be
// loaded or draw.
std::string render_plot_in_module(const SupplyPlot& plot, PlotFormat format);
std::string render_map_in_module(const VerdictMap& map, PlotFormat format);

// Starts loading the plot module on a thread of its own, so that the load
// overlaps the design's work (a simulation's, all of it); the first picture
// drawn waits for it, and so does the future's end. Without a thread to be
// had, nothing is started and the first picture loads the module.
std::future<void> begin_loading_plot_module();

}  // namespace qn
