#pragma once
#include <memory>
#include <string>
#include <vector>

#include "base/expected.h"
#include "host/restorable_host.h"
#include "screen/key.h"

namespace qn {

// The terminal and the window displays are built as modules of their own,
// loaded only when chosen, so that a run without them never loads their
// libraries (chafa and glib; SDL and everything it pulls in).
enum class DisplayModule { terminal, window };

// What every display module exports, as a C function so that it can be found by name.
inline constexpr const char* display_module_entry = "quarnelis_open_display";
// Raised whenever the entry or the classes passed through it change shape, so
// that a module from another build is refused instead of misread.
inline constexpr int display_module_interface = 1;
using DisplayModuleEntry = RestorableHost* (*)(int interface, std::vector<Key>* type_ahead, std::string* error);

// Loads a module of the program: beside it first (the build tree), then in
// the installed module directory. Null, with `reason` set, when it cannot.
void* load_program_module(const std::string& file, std::string& reason);

// The module's file name, for messages and for the build.
std::string display_module_file(DisplayModule module);

// Loads the module (beside the program first, then in the installed module
// directory) and opens its host with `type_ahead`; else fails as a usage
// error with a one-line message.
Expected<std::unique_ptr<RestorableHost>> open_display_module(DisplayModule module, std::vector<Key> type_ahead);

}  // namespace qn
