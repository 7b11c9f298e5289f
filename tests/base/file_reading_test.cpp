/*
 * Tests the ownership rules of FileDescriptor and the limit of read_bounded on real pipes. For the
 * reads, a second thread writes while the test reads, so both the end of the data and an early
 * stop at the limit occur.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "base/bounded_read.h"
#include "base/file_descriptor.h"

namespace qn {
namespace {

// F_GETFD changes nothing and fails on a closed number, so it can probe a descriptor that has no
// owner left.
bool is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(FileDescriptor, OneOwnerClosesItAndAMoveHandsItOn) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[1]);
  {
    FileDescriptor first(ends[0]);
    FileDescriptor second(std::move(first));
    EXPECT_FALSE(first.valid());
    EXPECT_EQ(second.get(), ends[0]);
    EXPECT_TRUE(is_open(ends[0])) << "the move closed it";
    FileDescriptor third;
    third = std::move(second);
    EXPECT_TRUE(is_open(ends[0]));
  }
  // Two moves have passed the descriptor to third, whose end of scope must close it.
  EXPECT_FALSE(is_open(ends[0])) << "left open";

  ASSERT_EQ(::pipe(ends), 0);
  FileDescriptor kept(ends[0]);
  // After release() the test owns ends[0] and closes it itself at the end; kept goes on to own
  // ends[1].
  EXPECT_EQ(kept.release(), ends[0]);
  kept.reset(ends[1]);
  EXPECT_TRUE(is_open(ends[0])) << "a released descriptor was closed";
  kept.reset();
  EXPECT_FALSE(is_open(ends[1]));
  ::close(ends[0]);
}

// A pipe written by another thread in pieces, read to its end or stopped at the limit.
BoundedRead read_from_writer(std::size_t bytes, std::size_t limit) {
  int ends[2];
  if (::pipe(ends) != 0) return {};
  std::thread writer([&] {
    const std::string piece(1000, 'k');
    for (std::size_t sent = 0; sent < bytes;) {
      const std::size_t n = std::min(piece.size(), bytes - sent);
      if (::write(ends[1], piece.data(), n) != static_cast<ssize_t>(n)) break;
      sent += n;
    }
    ::close(ends[1]);
  });
  const FileDescriptor reader(ends[0]);
  BoundedRead read = read_bounded(reader.get(), limit);
  if (read.too_large) {
    // The writer may still be blocked on a full pipe: drain it so that it ends.
    char drain[4096];
    // Ends when read gives 0, which comes once the writer has closed its end. Without this, 200000
    // bytes would overfill a Linux pipe's default 64 KiB and join() would wait forever.
    while (::read(reader.get(), drain, sizeof drain) > 0) {
    }
  }
  // Must come before the return: the thread uses ends and bytes by reference, and destroying a
  // joinable thread ends the program.
  writer.join();
  return read;
}

TEST(BoundedRead, ReadsToTheEndOrStopsPastTheLimit) {
  struct Case {
    std::size_t bytes, limit;
    bool whole;
  };
  // Exactly 5000 bytes under a limit of 5000 is still whole; one byte more is too large, and its
  // content comes back empty.
  const Case cases[] = {{0, 10, true}, {5000, 5000, true}, {5001, 5000, false}, {200000, 1000, false}};
  for (const Case& c : cases) {
    const BoundedRead read = read_from_writer(c.bytes, c.limit);
    EXPECT_EQ(read.whole(), c.whole) << c.bytes << " bytes, limit " << c.limit;
    EXPECT_EQ(read.too_large, !c.whole) << c.bytes;
    EXPECT_EQ(read.content.size(), c.whole ? c.bytes : 0u) << c.bytes;
  }
  // A directory opens for reading, but read() on it fails with EISDIR, which gives a sure read
  // error.
  const int directory = ::open("/", O_RDONLY | O_DIRECTORY);
  const BoundedRead refused = read_bounded(directory, 100);
  ::close(directory);
  EXPECT_EQ(refused.error, EISDIR);
  EXPECT_FALSE(refused.whole());
}

}  // namespace
}  // namespace qn
