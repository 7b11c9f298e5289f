/*
 * Looks up the two compression functions in a shared library at run time and keeps the first
 * outcome for later callers.
 */
#include "base/isal_library.h"

#include <dlfcn.h>

#include <stdexcept>

#include "base/exit_statuses.h"

namespace qn {

const char* const isal_library_file = QN_ISAL_SONAME;

Expected<IsalFunctions> load_isal(const std::string& file) {
  const auto refused = [&](const std::string& why) {
    return Failure{exit_status::output_not_written, "the compressor " + file + " " + why};
  };
  // Never closed: it serves until the process ends.
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // dlerror() may return null, and building a string from null is undefined.
    const char* message = ::dlerror();
    return refused(std::string("cannot be loaded: ") + (message ? message : "no reason given"));
  }
  IsalFunctions functions;
  functions.deflate_init = reinterpret_cast<decltype(functions.deflate_init)>(::dlsym(handle, "isal_deflate_init"));
  functions.deflate = reinterpret_cast<decltype(functions.deflate)>(::dlsym(handle, "isal_deflate"));
  // dlsym() gives null for a symbol it cannot find, so both pointers are checked before the set is
  // handed out.
  if (!functions.deflate_init || !functions.deflate) return refused("has no isal_deflate_init or isal_deflate");
  return functions;
}

const IsalFunctions& isal_functions() {
  // A refusal is kept just as a success is: later calls throw the same message without trying the
  // library again.
  static const Expected<IsalFunctions> loaded = load_isal(isal_library_file);
  if (!loaded) throw std::runtime_error(loaded.failure().message);
  return *loaded;
}

}  // namespace qn
