/*
 * Finds a display's shared module, loads it and opens the host it makes. open_display_module first
 * checks that the build has the display, then has load_program_module try the directories in turn,
 * looks up the entry by name and calls it. A failure at one of these steps becomes a usage error,
 * and no later step is tried.
 */
#include "host/display_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "screen/program_end.h"

namespace qn {
namespace {

// Where `cmake --install` puts the modules, relative to the program's own
// directory, and where it was configured to put them.
#ifndef QN_MODULE_DIR_FROM_PROGRAM
#define QN_MODULE_DIR_FROM_PROGRAM "../lib/quarnelis"
#endif
#ifndef QN_MODULE_DIR
#define QN_MODULE_DIR "/usr/local/lib/quarnelis"
#endif
// Which displays this build made.
#ifndef QN_TERMINAL_BUILT
#define QN_TERMINAL_BUILT 1
#endif
#ifndef QN_WINDOW_BUILT
#define QN_WINDOW_BUILT 1
#endif

// An empty path means the link could not be read; load_program_module then falls back to
// QN_MODULE_DIR.
std::filesystem::path program_directory() {
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  return failed ? std::filesystem::path() : program.parent_path();
}

std::string what_cannot_open(DisplayModule module) {
  return module == DisplayModule::window ? "cannot open a window" : "cannot open the terminal display";
}

bool built(DisplayModule module) { return module == DisplayModule::window ? QN_WINDOW_BUILT : QN_TERMINAL_BUILT; }

// The terminal display is suggested only when the window failed and this build has the terminal
// one; headless needs no module.
std::string where_else(DisplayModule module) {
  return module == DisplayModule::window && built(DisplayModule::terminal)
             ? "use --display terminal or --display headless"
             : "use --display headless";
}

}  // namespace

void* load_program_module(const std::string& file, std::string& reason) {
  // Never a path relative to the working directory: a module is code the program runs.
  std::vector<std::filesystem::path> directories;
  const std::filesystem::path beside = program_directory();
  if (!beside.empty()) {
    directories.push_back(beside);
    directories.push_back((beside / QN_MODULE_DIR_FROM_PROGRAM).lexically_normal());
  } else {
    directories.push_back(QN_MODULE_DIR);
  }
  // In both branches the last directory is the installed one; it is kept for the message below.
  const std::filesystem::path installed = directories.back();
  reason.clear();
  for (const std::filesystem::path& directory : directories) {
    const std::filesystem::path candidate = directory / file;
    std::error_code failed;
    // A missing file leaves the reason as it is, so a load error from the other directory is still
    // the one reported.
    if (!std::filesystem::is_regular_file(candidate, failed)) continue;
    // Never closed: the module's code must outlive what it made, which lives until exit.
    if (void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
    const char* message = ::dlerror();
    // The search goes on after a failed load, and a later failure overwrites this reason.
    reason = message ? message : "it cannot be loaded";
  }
  if (reason.empty()) reason = "no " + file + " beside the program or in " + installed.string();
  return nullptr;
}

std::string display_module_file(DisplayModule module) {
  return module == DisplayModule::window ? "quarnelis-window.so" : "quarnelis-terminal.so";
}

Expected<std::unique_ptr<RestorableHost>> open_display_module(DisplayModule module, std::vector<Key> type_ahead) {
  const auto refuse = [](std::string message) { return Failure{exit_status::usage, std::move(message)}; };
  const std::string file = display_module_file(module);
  if (!built(module)) {
    return refuse(what_cannot_open(module) + " (this build of the program has no " +
                  (module == DisplayModule::window ? "window" : "terminal") + " display); " + where_else(module));
  }
  std::string reason;
  void* handle = load_program_module(file, reason);
  if (!handle) {
    // Tied to the wording set in load_program_module, whose message for a file found nowhere
    // starts with "no ".
    if (reason.starts_with("no ")) reason = "this display is not installed: " + reason;
    return refuse(what_cannot_open(module) + " (" + reason + "); " + where_else(module));
  }
  const auto entry = reinterpret_cast<DisplayModuleEntry>(::dlsym(handle, display_module_entry));
  if (!entry) {
    return refuse(what_cannot_open(module) + " (" + file + " is not a display module of this program); " +
                  where_else(module));
  }
  std::string error;
  // The unique_ptr owns the returned host from here on. The keys are this function's own
  // parameter, so the module may move them out.
  std::unique_ptr<RestorableHost> host(entry(display_module_interface, &type_ahead, &error));
  // A null host may come with the module's own message, which is then used unchanged.
  if (!host) return refuse(error.empty() ? what_cannot_open(module) + "; " + where_else(module) : std::move(error));
  return host;
}

}  // namespace qn
