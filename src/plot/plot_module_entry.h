#pragma once
#include <string>

#include "plot/supply_plot.h"

namespace qn {

// The plot drawing is a module of its own (cairo and the fonts it loads cost
// a few milliseconds at every start), loaded only when a plot is asked for.
inline constexpr const char* plot_module_file = "quarnelis-plot.so";
inline constexpr const char* plot_module_entry = "quarnelis_render_plot";
// Raised whenever SupplyPlot or the entry change shape.
inline constexpr int plot_module_interface = 2;
// Draws `plot` into `bytes`; false with `error` set when cairo cannot.
using PlotModuleEntry = bool (*)(int interface, const SupplyPlot* plot, int format, std::string* bytes,
                                 std::string* error);

}  // namespace qn
