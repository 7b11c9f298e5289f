/*
 * Draws a verdict map by calling into a separately loaded plot module. The module is loaded, its
 * entry looked up by name, and the entry fills one of two strings owned here: the picture's bytes
 * or an error. Each step that fails throws.
 */
#include "commands/map_rendering.h"

#include <dlfcn.h>

#include <stdexcept>

#include "host/display_module.h"
#include "plot/plot_module_entry.h"

namespace qn {

std::string render_map_in_module(const VerdictMap& map, PlotFormat format) {
  std::string reason;
  // Loaded once for the life of the process: a second load finds the first.
  void* handle = load_program_module(plot_module_file, reason);
  if (!handle) throw std::runtime_error("cannot draw the map (" + reason + ")");
  // dlsym gives an untyped pointer and the cast checks nothing, so VerdictMapEntry must match the
  // module's function exactly.
  const auto entry = reinterpret_cast<VerdictMapEntry>(::dlsym(handle, verdict_map_entry));
  if (!entry) {
    throw std::runtime_error(std::string("cannot draw the map (") + plot_module_file +
                             " is not a plot module of this program)");
  }
  std::string bytes;
  std::string error;
  if (!entry(verdict_map_interface, &map, static_cast<int>(format), &bytes, &error)) {
    throw std::runtime_error("cannot draw the map: " + error);
  }
  return bytes;
}

}  // namespace qn
