// The table search against a plain reading of the same bytes, over files
// large enough for its blocks, its stretches side by side and its rounds, and
// with records it must refuse among them; the holes of sparse files; and what
// ends a long search early.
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

// Record by record, the last one padded, exactly as the table is defined: the
// first record that is no finite value above 0 (the padded one excepted, as
// it is not wholly the file's) or lies above R2 ends the search.
TableSearch plain_search(const std::vector<unsigned char>& bytes, float r2_exact) {
  TableSearch search;
  const std::size_t records = (bytes.size() + 7) / 8;
  for (std::size_t i = 0; i < records; ++i) {
    std::uint64_t bits = 0;
    for (std::size_t b = 0; b < 8 && i * 8 + b < bytes.size(); ++b) {
      bits |= static_cast<std::uint64_t>(bytes[i * 8 + b]) << (8 * b);
    }
    const float value = nearest_single(std::bit_cast<double>(bits));
    const bool padded = (i + 1) * 8 > bytes.size();
    if (!padded && !(std::isfinite(value) && value > 0)) {
      search.outcome = TableSearch::Outcome::unreadable;
      search.records = static_cast<long long>(i + 1);
      return search;
    }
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
  const double largest_float = std::numeric_limits<float>::max();
  struct Placed {
    std::size_t index;
    double value;
  };
  struct Case {
    const char* name;
    std::size_t size;  // bytes, every record 100 or 250 ohms but the placed ones
    std::vector<Placed> placed;
    float r2;
  };
  const std::size_t block = 128 * 1024 / 8;  // records in one block
  const std::size_t stretch = 8 * mib / 8;   // records in one stretch
  const Case cases[] = {
      {"empty", 0, {}, 720},
      {"empty, R2 below 0", 0, {}, -1},
      {"one short record", 5, {{0, 4700}}, 720},
      {"one short record, R2 below 0: padded, it is read and not refused", 5, {{0, 4700}}, -1},
      {"a short last record whose bytes alone lie above", 8 * 40 + 7, {{40, 1e300}}, 720},
      {"fewer records than one comparison takes", 8 * 20, {{19, 4700}}, 720},
      {"R2 below 0: the first record decides", 8 * 100, {}, -1},
      {"R2 below 0: a first record of 0 is refused, not taken", 8 * 100, {{0, 0}}, -1},
      {"only the exact rule tells: a double above R2 that rounds down to it",
       8 * 64,
       {{7, 720.0 + 1e-10}, {50, 720.0001}},
       720},
      // The prefilter's bounds against the exact rule, each alone in its group of 32 records, and in the tail.
      {"a double halfway to the least float rounds to 0", 8 * 96, {{37, 0x1p-150}, {70, 4700}}, 720},
      {"just above halfway it rounds to the least float, a value", 8 * 96, {{37, 0x1.000001p-150}, {70, 4700}}, 720},
      {"a double that rounds to 0, in the tail", 8 * 40, {{35, 1e-50}, {38, 4700}}, 720},
      {"the largest float is a value, the next step up rounds to infinity",
       8 * 64,
       {{10, largest_float}, {20, largest_float + 0x1p103}},
       INFINITY},
      {"a NaN among values below R2", 8 * 100, {{3, nan}, {60, 1e40}}, 720},
      {"a negative record", 8 * 100, {{33, -1e9}, {70, 4700}}, 720},
      {"the first record of the second block", 8 * 3 * block, {{block, 4700}}, 720},
      {"the last record of the first block", 8 * 3 * block, {{block - 1, 4700}}, 720},
      {"a record of 0 ends the first block", 8 * 3 * block, {{block - 1, 0}, {block, 4700}}, 720},
      {"in the second stretch, with one in the fourth after it",
       8 * 4 * stretch,
       {{stretch + 5, 4700}, {3 * stretch, 9999}},
       720},
      {"a value in the first stretch, a NaN read meanwhile in the second is not met",
       8 * 4 * stretch,
       {{stretch - 3, 4700}, {stretch + 1, nan}},
       720},
      {"a record of 0 in the third stretch, before the value in the fourth",
       8 * 4 * stretch,
       {{2 * stretch + 7, 0}, {3 * stretch, 4700}},
       720},
      {"only in the last stretch of the round", 8 * 4 * stretch, {{4 * stretch - 1, 4700}}, 720},
      {"in the second round, past a short last record", 8 * 5 * stretch + 3, {{5 * stretch - 2, 4700}}, 720},
      {"a double past the largest float in the second round", 8 * 5 * stretch + 3, {{4 * stretch + 9, 1e300}}, 720},
      {"nothing above R2 anywhere", 8 * 5 * stretch + 3, {}, 720},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> bytes(c.size);
    for (std::size_t i = 0; i * 8 < c.size; ++i) put_record(bytes, i, i % 3 == 0 ? 100.0 : 250.0);
    for (const Placed& placed : c.placed) put_record(bytes, placed.index, placed.value);
    const MemoryFile file(bytes);
    expect_same(search_open_table(file.fd(), c.r2), plain_search(bytes, c.r2));
  }
}

TEST(SearchOpenTable, StartsWhereTheDescriptorStands) {
  std::vector<unsigned char> bytes(8 * 10);
  for (std::size_t i = 0; i < 10; ++i) put_record(bytes, i, 100);
  put_record(bytes, 1, 4700);
  put_record(bytes, 6, 9999);
  const MemoryFile file(bytes);
  ::lseek(file.fd(), 16, SEEK_SET);
  const TableSearch search = search_open_table(file.fd(), 720);
  EXPECT_EQ(search.value, 9999.0f);
  EXPECT_EQ(search.records, 5);
}

TEST(SearchOpenTable, TheHoleOfASparseFileEndsTheSearchUnread) {
  // A terabyte read at page-cache speed would take minutes; the hole's zero records are refused at the first.
  constexpr off_t tebibyte = off_t{1} << 40;
  constexpr off_t data = 64 * 1024;  // as large as any file system's block: the hole starts after it
  constexpr long long hole_record = data / 8 + 1;
  testing::TemporaryDirectory drive;
  struct File {
    const char* name;
    off_t size;
    bool with_data;  // the first 64 KiB hold values, one of them 4700 and the rest 100; a hole follows
  };
  struct Case {
    float r2;
    TableSearch::Outcome outcome;
    float value;
    long long records;
  };
  const auto unreadable = TableSearch::Outcome::unreadable;
  const auto found = TableSearch::Outcome::found;
  const struct {
    File file;
    std::vector<Case> cases;
  } files[] = {
      {{"values, then a hole of a terabyte, a value and a hole to the end", tebibyte + 3, true},
       {{50, found, 100, 1}, {720, found, 4700, 8000}, {5000, unreadable, 0, hole_record}, {-1, found, 100, 1}}},
      {{"nothing but a hole", tebibyte, false}, {{720, unreadable, 0, 1}, {-1, unreadable, 0, 1}}},
      // Three bytes of hole at the end are only the padded last record: it reads as 0, not refused.
      {{"values, then a hole shorter than a record", data + 3, true},
       {{5000, TableSearch::Outcome::no_value, 0, hole_record}, {-1, found, 100, 1}}},
  };
  for (const auto& [file, cases] : files) {
    SCOPED_TRACE(file.name);
    const auto path = drive.directory() / "POTARRAY.DAT";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    if (::ftruncate(fd, file.size) != 0) {
      ::close(fd);
      GTEST_SKIP() << "the file system takes no terabyte-sized sparse file";
    }
    if (file.with_data) {
      std::vector<unsigned char> values(data);
      for (std::size_t i = 0; i < values.size() / 8; ++i) put_record(values, i, i == 7999 ? 4700.0 : 100.0);
      ASSERT_EQ(::pwrite(fd, values.data(), values.size(), 0), data);
      if (file.size > 2 * data) {
        ASSERT_EQ(::pwrite(fd, values.data(), values.size(), tebibyte / 2), data);
      }
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(c.r2);
      ::lseek(fd, 0, SEEK_SET);
      const TableSearch search = search_open_table(fd, c.r2);
      EXPECT_EQ(search.outcome, c.outcome) << search.problem;
      EXPECT_EQ(search.value, c.value);
      EXPECT_EQ(search.records, c.records);
      if (c.outcome == unreadable) {
        EXPECT_EQ(search.problem, "record " + std::to_string(c.records) + " is not above 0 ohms (0)");
      }
    }
    ::close(fd);
  }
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
