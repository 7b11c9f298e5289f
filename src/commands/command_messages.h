#pragma once
#include <cstdio>
#include <string>

namespace qn {

// One line on standard error, naming the program and the command.
inline int command_error(const char* command, int status, const std::string& message) {
  std::fprintf(stderr, "quarnelis %s: %s\n", command, message.c_str());
  return status;
}

}  // namespace qn
