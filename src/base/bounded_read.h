#pragma once
#include <cstddef>
#include <string>

namespace qn {

struct BoundedRead {
  std::string content;     // what was read; empty unless it all was
  int error = 0;           // errno of a failed read, 0 when none failed
  bool too_large = false;  // more than the limit came
  bool whole() const { return error == 0 && !too_large; }
};

// Everything `fd` (a file or a pipe) gives up to its end, or no more than
// `limit` bytes and one block beyond them: a pipe that never ends, or a file
// that grows while it is read, stops the read rather than filling memory.
// An interrupted read is taken up again.
BoundedRead read_bounded(int fd, std::size_t limit);

}  // namespace qn
