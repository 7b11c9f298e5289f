#include "commands/plot_rendering.h"

#include <dlfcn.h>

#include <stdexcept>

#include "host/display_module.h"
#include "plot/plot_module_entry.h"

namespace qn {
namespace {

// The module's entry `name`, of type Entry; `what` names the picture in the
// message. The module is loaded once for the life of the process: a second
// load finds the first.
template <typename Entry>
Entry module_entry(const char* name, const std::string& what) {
  std::string reason;
  void* handle = load_program_module(plot_module_file, reason);
  if (!handle) throw std::runtime_error("cannot draw the " + what + " (" + reason + ")");
  const auto entry = reinterpret_cast<Entry>(::dlsym(handle, name));
  if (!entry) {
    throw std::runtime_error("cannot draw the " + what + " (" + plot_module_file +
                             " is not a plot module of this program)");
  }
  return entry;
}

// What an entry drew, or its error in the words of `what`.
template <typename Entry, typename Picture>
std::string drawn(Entry entry, int interface, const Picture& picture, PlotFormat format, const std::string& what) {
  std::string bytes;
  std::string error;
  if (!entry(interface, &picture, static_cast<int>(format), &bytes, &error)) {
    throw std::runtime_error("cannot draw the " + what + ": " + error);
  }
  return bytes;
}

}  // namespace

std::string render_plot_in_module(const SupplyPlot& plot, PlotFormat format) {
  static const PlotModuleEntry entry = module_entry<PlotModuleEntry>(plot_module_entry, "plot");
  return drawn(entry, plot_module_interface, plot, format, "plot");
}

std::string render_map_in_module(const VerdictMap& map, PlotFormat format) {
  static const VerdictMapEntry entry = module_entry<VerdictMapEntry>(verdict_map_entry, "map");
  return drawn(entry, verdict_map_interface, map, format, "map");
}

}  // namespace qn
