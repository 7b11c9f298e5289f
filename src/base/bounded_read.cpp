/*
 * Reads a descriptor block by block until its end; an error or an excess drops whatever was
 * already read.
 */
#include "base/bounded_read.h"

#include <unistd.h>

#include <cerrno>

namespace qn {

BoundedRead read_bounded(int fd, std::size_t limit) {
  BoundedRead result;
  char block[16 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0) {
      if (errno == EINTR) continue;
      result.error = errno;
      result.content.clear();
      return result;
    }
    if (got == 0) return result;
    // Tested before appending: with a limit of 10, ten bytes pass and an eleventh is too large.
    if (result.content.size() + static_cast<std::size_t>(got) > limit) {
      result.too_large = true;
      result.content.clear();
      return result;
    }
    result.content.append(block, static_cast<std::size_t>(got));
  }
}

}  // namespace qn
