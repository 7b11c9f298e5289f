#pragma once
#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "host/display_module.h"

namespace qn {

// The body of a module's entry: checks that the program and the module were
// built against the same interface, then opens the host. A failure to open it
// (any std::exception) does not cross back through the C entry: it becomes
// the one-line error. Once opened, the host is the module's code called
// directly by the program, and what it throws does cross: read_key (and the
// terminal's break_typed_meanwhile) throws ProgramEnd when the run has to end
// (the terminal went away, an ending signal or an interrupt, a window's keys
// ran out), and main catches it as its own. That holds although the module
// keeps its symbols hidden: both sides are built by the same compiler against
// the same shared C++ runtime, which matches an exception's type by its name,
// and a module stays loaded until the program exits.
template <typename Open>
RestorableHost* open_module_host(int interface, std::vector<Key>* type_ahead, std::string* error, const char* refusal,
                                 Open open) {
  if (interface != display_module_interface || !type_ahead || !error) {
    if (error) *error = std::string(refusal) + " (its module belongs to another build of the program)";
    return nullptr;
  }
  try {
    return open(std::move(*type_ahead), *error).release();
  } catch (const std::exception& failure) {
    *error = std::string(refusal) + " (" + failure.what() + ")";
    return nullptr;
  }
}

}  // namespace qn

// Each display module defines its entry (terminal_module.cpp, window_module.cpp)
// with this declaration in sight, so a definition of another shape does not
// compile, nor does a declaration of another shape than the one the program
// looks it up as.
extern "C" __attribute__((visibility("default"))) qn::RestorableHost* quarnelis_open_display(
    int interface, std::vector<qn::Key>* type_ahead, std::string* error);
static_assert(std::is_same_v<decltype(&quarnelis_open_display), qn::DisplayModuleEntry>);
