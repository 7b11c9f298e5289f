#pragma once
#include <string_view>

namespace qn {

// Writes all of `text` to standard output and flushes it. False when it
// could not be written (a full disk, a closed pipe); the caller says so.
bool write_standard_output(std::string_view text);

}  // namespace qn
