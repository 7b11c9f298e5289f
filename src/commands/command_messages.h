#pragma once
#include <cstdio>
#include <string>

#include "commands/printable_text.h"

namespace qn {

// One line on standard error, naming the program and the command. The
// message may carry a file name from the command line or the simulator's
// words: nothing in them reaches the terminal as a control.
inline int command_error(const char* command, int status, const std::string& message) {
  std::fprintf(stderr, "quarnelis %s: %s\n", command, printable_text(message).c_str());
  return status;
}

}  // namespace qn
