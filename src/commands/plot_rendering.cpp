#include "commands/plot_rendering.h"

#include <dlfcn.h>

#include <stdexcept>

#include "host/display_module.h"
#include "plot/plot_module_entry.h"

namespace qn {

std::string render_plot_in_module(const SupplyPlot& plot, PlotFormat format) {
  static PlotModuleEntry entry = nullptr;
  if (!entry) {
    std::string reason;
    void* handle = load_program_module(plot_module_file, reason);
    if (!handle) throw std::runtime_error("cannot draw the plot (" + reason + ")");
    entry = reinterpret_cast<PlotModuleEntry>(::dlsym(handle, plot_module_entry));
    if (!entry) throw std::runtime_error(std::string("cannot draw the plot (") + plot_module_file +
                                         " is not a plot module of this program)");
  }
  std::string bytes;
  std::string error;
  if (!entry(plot_module_interface, &plot, static_cast<int>(format), &bytes, &error)) {
    throw std::runtime_error("cannot draw the plot: " + error);
  }
  return bytes;
}

}  // namespace qn
