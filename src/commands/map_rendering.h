#pragma once
#include <string>

#include "plot/verdict_map.h"

namespace qn {

// The map drawn by the plot module, loaded at the first map. Throws
// std::runtime_error, naming why, when the module cannot be loaded or draw.
std::string render_map_in_module(const VerdictMap& map, PlotFormat format);

}  // namespace qn
