#include "commands/plot_rendering.h"

#include <dlfcn.h>
#include <pthread.h>

#include <csignal>

#include <stdexcept>
#include <system_error>

#include "host/display_module.h"
#include "plot/plot_module_entry.h"

namespace qn {
namespace {

// The plot module, loaded at most once for the life of the process, or why
// it could not be: whichever thread asks first loads it, and another that
// asks meanwhile waits for that.
struct LoadedModule {
  void* handle = nullptr;
  std::string reason;
};

const LoadedModule& plot_module() {
  static const LoadedModule loaded = [] {
    LoadedModule module;
    module.handle = load_program_module(plot_module_file, module.reason);
    return module;
  }();
  return loaded;
}

// The module's entry `name`, of type Entry; `what` names the picture in the message.
template <typename Entry>
Entry module_entry(const char* name, const std::string& what) {
  const LoadedModule& module = plot_module();
  if (!module.handle) throw std::runtime_error("cannot draw the " + what + " (" + module.reason + ")");
  const auto entry = reinterpret_cast<Entry>(::dlsym(module.handle, name));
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

std::future<void> begin_loading_plot_module() {
  // The loading thread takes no signal, so that the ones the program holds
  // back while it renames its files, or waits for, still reach the thread
  // that holds or waits for them.
  sigset_t every_signal;
  sigset_t before;
  ::sigfillset(&every_signal);
  ::pthread_sigmask(SIG_BLOCK, &every_signal, &before);
  std::future<void> loading;
  try {
    loading = std::async(std::launch::async, [] { plot_module(); });
  } catch (const std::system_error&) {
    // No thread to be had: the module loads when the picture is drawn.
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return loading;
}

std::string render_plot_in_module(const SupplyPlot& plot, PlotFormat format) {
  static const PlotModuleEntry entry = module_entry<PlotModuleEntry>(plot_module_entry, "plot");
  return drawn(entry, plot_module_interface, plot, format, "plot");
}

std::string render_map_in_module(const VerdictMap& map, PlotFormat format) {
  static const VerdictMapEntry entry = module_entry<VerdictMapEntry>(verdict_map_entry, "map");
  return drawn(entry, verdict_map_interface, map, format, "map");
}

}  // namespace qn
