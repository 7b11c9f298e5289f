// The table search against a plain reading of the same bytes, over files
// large enough for its blocks, its stretches side by side and its rounds; the
// holes of sparse files; and what ends a long search early.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "design/nearest_single.h"
#include "design/potentiometer_table.h"
#include "screen/program_end.h"
#include "support/fake_host.h"
#include "support/screen_rows.h"
#include "support/temporary_directory.h"

namespace qn {
namespace {

constexpr std::size_t mib = 1024 * 1024;

void put_record(std::vector<unsigned char>& bytes, std::size_t index, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (std::size_t i = 0; i < 8 && index * 8 + i < bytes.size(); ++i) {
    bytes[index * 8 + i] = static_cast<unsigned char>(bits >> (8 * i));
  }
}

// Record by record, the last one padded, exactly as the table is defined.
TableSearch plain_search(const std::vector<unsigned char>& bytes, float r2_exact) {
  TableSearch search;
  const std::size_t records = (bytes.size() + 7) / 8;
  for (std::size_t i = 0; i < records; ++i) {
    std::uint64_t bits = 0;
    for (std::size_t b = 0; b < 8 && i * 8 + b < bytes.size(); ++b) {
      bits |= static_cast<std::uint64_t>(bytes[i * 8 + b]) << (8 * b);
    }
    const float value = nearest_single(std::bit_cast<double>(bits));
    if (value > r2_exact) {
      search.outcome = TableSearch::Outcome::found;
      search.value = value;
      search.records = static_cast<long long>(i + 1);
      return search;
    }
  }
  search.records = static_cast<long long>(records);
  if (0.0f > r2_exact) {
    search.outcome = TableSearch::Outcome::found;
    search.value = 0;
  }
  return search;
}

// A file in memory holding exactly `bytes`, every byte written (no holes).
class MemoryFile {
 public:
  explicit MemoryFile(const std::vector<unsigned char>& bytes) : fd_(::memfd_create("table", MFD_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    EXPECT_EQ(done, bytes.size());
    ::lseek(fd_, 0, SEEK_SET);
  }
  ~MemoryFile() { ::close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

void expect_same(const TableSearch& actual, const TableSearch& expected) {
  EXPECT_EQ(actual.outcome, expected.outcome) << actual.problem;
  EXPECT_EQ(std::bit_cast<std::uint32_t>(actual.value), std::bit_cast<std::uint32_t>(expected.value))
      << actual.value << " vs " << expected.value;
  EXPECT_EQ(actual.records, expected.records);
}

TEST(SearchOpenTable, AgreesWithAPlainReadingAcrossBlocksStretchesAndRounds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double huge = std::numeric_limits<double>::max();
  struct Placed {
    std::size_t index;
    double value;
  };
  struct Case {
    const char* name;
    std::size_t size;  // bytes
    std::vector<Placed> placed;
    float r2;
  };
  const std::size_t block = 128 * 1024 / 8;  // records in one block
  const std::size_t stretch = 8 * mib / 8;   // records in one stretch
  const Case cases[] = {
      {"empty", 0, {}, 720},
      {"empty, R2 below 0", 0, {}, -1},
      {"one short record", 5, {{0, 4700}}, 720},
      {"a short last record whose bytes alone lie above", 8 * 40 + 7, {{40, 1e300}}, 720},
      {"fewer records than one comparison takes", 8 * 20, {{19, 4700}}, 720},
      {"NaN and infinities are never above, then a value", 8 * 100,
       {{3, nan}, {4, -huge}, {5, -INFINITY}, {60, 1e40}}, 720},
      {"only the exact rule tells: a double above R2 that rounds down to it", 8 * 64,
       {{7, 720.0 + 1e-10}, {50, 720.0001}}, 720},
      {"the first record of the second block", 8 * 3 * block, {{block, 4700}}, 720},
      {"the last record of the first block", 8 * 3 * block, {{block - 1, 4700}}, 720},
      {"in the second stretch, with one in the fourth after it", 8 * 4 * stretch,
       {{stretch + 5, 4700}, {3 * stretch, 9999}}, 720},
      {"only in the last stretch of the round", 8 * 4 * stretch, {{4 * stretch - 1, 4700}}, 720},
      {"in the second round, past a short last record", 8 * 5 * stretch + 3, {{5 * stretch - 2, 4700}}, 720},
      {"nothing above R2 anywhere", 8 * 5 * stretch + 3, {}, 720},
      {"nothing above R2, which lies below 0", 8 * 5 * stretch, {{0, -5}, {1000, -2}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> bytes(c.size);
    for (std::size_t i = 0; i * 8 < c.size; ++i) put_record(bytes, i, i % 3 == 0 ? 100.0 : -1e9);
    if (c.name == std::string("nothing above R2, which lies below 0")) {
      for (std::size_t i = 0; i * 8 < c.size; ++i) put_record(bytes, i, -10.0);
    }
    for (const Placed& placed : c.placed) put_record(bytes, placed.index, placed.value);
    const MemoryFile file(bytes);
    expect_same(search_open_table(file.fd(), c.r2), plain_search(bytes, c.r2));
  }
}

TEST(SearchOpenTable, StartsWhereTheDescriptorStands) {
  std::vector<unsigned char> bytes(8 * 10);
  put_record(bytes, 1, 4700);
  put_record(bytes, 6, 9999);
  const MemoryFile file(bytes);
  ::lseek(file.fd(), 16, SEEK_SET);
  const TableSearch search = search_open_table(file.fd(), 720);
  EXPECT_EQ(search.value, 9999.0f);
  EXPECT_EQ(search.records, 5);
}

TEST(SearchOpenTable, TheHolesOfASparseFileAreSteppedOverNotRead) {
  // A terabyte read at page-cache speed would take minutes; stepped over, it takes no time.
  constexpr off_t tebibyte = off_t{1} << 40;
  testing::TemporaryDirectory drive;
  const auto path = drive.directory() / "POTARRAY.DAT";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  if (::ftruncate(fd, tebibyte + 3) != 0) {
    ::close(fd);
    GTEST_SKIP() << "the file system takes no terabyte-sized sparse file";
  }
  const auto write_record = [&](off_t at, double value) {
    ASSERT_EQ(::pwrite(fd, &value, sizeof value, at), 8);
  };
  write_record(8, 100.0);
  write_record(tebibyte / 2 + 8, 720.0);
  write_record(tebibyte / 2 + 4096, 4700.0);

  struct Case {
    float r2;
    TableSearch::Outcome outcome;
    float value;
    long long records;
  };
  const Case cases[] = {
      {720, TableSearch::Outcome::found, 4700, (tebibyte / 2 + 4096) / 8 + 1},
      {5000, TableSearch::Outcome::no_value, 0, (tebibyte + 3 + 7) / 8},
      // Where 0 lies above R2 the first zero record of a hole is the answer.
      {-1, TableSearch::Outcome::found, 0, 1},
      {50, TableSearch::Outcome::found, 100, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r2);
    ::lseek(fd, 0, SEEK_SET);
    const TableSearch search = search_open_table(fd, c.r2);
    EXPECT_EQ(search.outcome, c.outcome);
    EXPECT_EQ(search.value, c.value);
    EXPECT_EQ(search.records, c.records);
  }
  ::close(fd);
}

struct Stop {};

TEST(SearchOpenTable, BetweenBlocksCanEndALongSearchAtOnce) {
  std::vector<unsigned char> bytes(40 * mib);
  for (std::size_t i = 0; i < bytes.size() / 8; ++i) put_record(bytes, i, 100.0);
  const MemoryFile file(bytes);
  int calls = 0;
  EXPECT_THROW(search_open_table(file.fd(), 720,
                                 [&] {
                                   if (++calls == 3) throw Stop{};
                                 }),
               Stop);
  EXPECT_EQ(calls, 3);
  // Searched to its end, it was asked at every block it read itself: a few dozen times at least.
  calls = 0;
  EXPECT_EQ(search_open_table(file.fd(), 720, [&] { ++calls; }).outcome, TableSearch::Outcome::no_value);
  EXPECT_GE(calls, 40 * 8 / 4);
}

}  // namespace
}  // namespace qn
