#pragma once
#include <string>
#include <type_traits>

#include "plot/supply_plot.h"
#include "plot/verdict_map.h"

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

// The map of a sweep's verdicts, drawn by the same module through an entry
// of its own; raised whenever VerdictMap or this entry change shape.
inline constexpr const char* verdict_map_entry = "quarnelis_render_verdict_map";
inline constexpr int verdict_map_interface = 1;
using VerdictMapEntry = bool (*)(int interface, const VerdictMap* map, int format, std::string* bytes,
                                 std::string* error);

}  // namespace qn

// The module defines both entries (cairo/plot_module.cpp) with these
// declarations in sight, so a definition of another shape does not compile,
// nor does a declaration of another shape than the one the program looks it
// up as.
extern "C" __attribute__((visibility("default"))) bool quarnelis_render_plot(int interface, const qn::SupplyPlot* plot,
                                                                             int format, std::string* bytes,
                                                                             std::string* error);
extern "C" __attribute__((visibility("default"))) bool quarnelis_render_verdict_map(int interface,
                                                                                    const qn::VerdictMap* map,
                                                                                    int format, std::string* bytes,
                                                                                    std::string* error);
static_assert(std::is_same_v<decltype(&quarnelis_render_plot), qn::PlotModuleEntry>);
static_assert(std::is_same_v<decltype(&quarnelis_render_verdict_map), qn::VerdictMapEntry>);
