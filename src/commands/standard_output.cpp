#include "commands/standard_output.h"

#include <unistd.h>

#include <cerrno>

#include "base/broken_pipe_as_error.h"

namespace qn {

bool write_standard_output(std::string_view text) {
  // A reader that has gone away is a failure to write, said with status 8, not
  // a silent end by SIGPIPE.
  const BrokenPipeAsError broken_pipe;
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace qn
