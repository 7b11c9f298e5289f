#include "commands/plot_rendering.h"

#include <stdexcept>

namespace qn {
namespace {

template <typename Picture, typename Render>
std::string drawn(const Picture& picture, PlotFormat format, Render render, const char* what) {
  try {
    return render(picture, format);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(std::string("cannot draw the ") + what + ": " + error.what());
  }
}

}  // namespace

std::string plot_file_bytes(const SupplyPlot& plot, PlotFormat format) {
  return drawn(plot, format, render_plot, "plot");
}

std::string map_file_bytes(const VerdictMap& map, PlotFormat format) {
  return drawn(map, format, render_verdict_map, "map");
}

}  // namespace qn
