#pragma once
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "host/display_module.h"

namespace qn {

// The body of a module's entry: checks that the program and the module were
// built against the same interface, then opens the host. Nothing thrown
// crosses back into the program: it becomes the one-line error.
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
