#pragma once
#include <string_view>

namespace qn {

// Writes all of `text` to standard output. False when it could not be
// written (a full disk, a pipe whose reader has gone: no SIGPIPE ends the
// process); the caller says so.
bool write_standard_output(std::string_view text);

}  // namespace qn
