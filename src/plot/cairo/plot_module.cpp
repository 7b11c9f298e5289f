// The entry of the plot module: the drawing behind one C function.
#include <exception>

#include "plot/plot_module_entry.h"

extern "C" __attribute__((visibility("default"))) bool quarnelis_render_plot(int interface, const qn::SupplyPlot* plot,
                                                                             int format, std::string* bytes,
                                                                             std::string* error) {
  // Compared before the plot is touched, since under another number its fields may lie elsewhere
  // in memory.
  if (interface != qn::plot_module_interface) {
    *error = "the plot module is from another build of the program";
    return false;
  }
  // A failure in the drawing becomes a message here, as the caller gets only a bool and two
  // strings across the C entry. The bytes are assigned only once the whole picture is made, so a
  // failed drawing leaves them as they were.
  try {
    *bytes = qn::render_plot(*plot, static_cast<qn::PlotFormat>(format));
    return true;
  } catch (const std::exception& failure) {
    *error = failure.what();
    return false;
  }
}

extern "C" __attribute__((visibility("default"))) bool quarnelis_render_verdict_map(int interface,
                                                                                    const qn::VerdictMap* map,
                                                                                    int format, std::string* bytes,
                                                                                    std::string* error) {
  // The map has a number of its own, so a change to VerdictMap turns away only map requests and
  // leaves supply plots working.
  if (interface != qn::verdict_map_interface) {
    *error = "the plot module is from another build of the program";
    return false;
  }
  try {
    *bytes = qn::render_verdict_map(*map, static_cast<qn::PlotFormat>(format));
    return true;
  } catch (const std::exception& failure) {
    *error = failure.what();
    return false;
  }
}
