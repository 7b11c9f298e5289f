#pragma once
#include <isa-l/igzip_lib.h>

#include <string>

#include "base/expected.h"

namespace qn {

// ISA-L's deflate, loaded when the first picture is compressed rather than
// at every start: most runs write no picture, and loading the library cost
// each of them 0.14 ms and a dozen page faults.
struct IsalFunctions {
  decltype(&isal_deflate_init) deflate_init = nullptr;
  decltype(&isal_deflate) deflate = nullptr;
};

// The library the build linked against, by its soname.
extern const char* const isal_library_file;

// `file` loaded and its two functions found, or why not, naming the file.
Expected<IsalFunctions> load_isal(const std::string& file);

// The functions of isal_library_file, loaded once for the life of the
// process; throws std::runtime_error, naming the library, when it cannot be.
const IsalFunctions& isal_functions();

}  // namespace qn
