// The potentiometer table reader: what it refuses to read (never blocking),
// the records it refuses to use, how far it reads, and how DOS names are
// found on the host.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "design/dos_path.h"
#include "design/potentiometer_table.h"
#include "support/table_bytes.h"
#include "support/temporary_directory.h"

namespace qn {
namespace {

namespace fs = std::filesystem;
using testing::table_bytes;
using testing::TemporaryDirectory;

// Being negative, this R2 is below even a reading of 0, so it shows whether a 0 is taken as a
// value or refused.
constexpr float r2_below_reference = -9.599991f;  // what 1.2 V gives

// The table holds 1000, which is above 720 and would be found if it could be read; only the
// failing read accounts for the outcome.
TEST(SearchOpenTable, AReadErrorGivesNoValue) {
  TemporaryDirectory drive;
  const fs::path file = drive.write_bytes(table_bytes({1000}));
  // A descriptor opened for writing only makes read() fail with EBADF, whatever the file's
  // permissions or the user running the test.
  const int write_only = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(write_only, 0);
  const TableSearch search = search_open_table(write_only, 720);
  ::close(write_only);
  EXPECT_EQ(search.outcome, TableSearch::Outcome::unreadable);
  // This is the C library's text for EBADF, so the system's own reason has to reach the caller.
  EXPECT_EQ(search.problem, "Bad file descriptor");
}

TEST(SearchOpenTable, AnOpenFifoIsRefusedUnread) {
  TemporaryDirectory drive;
  const fs::path fifo = drive.directory() / "POTARRAY.DAT";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // Without O_NONBLOCK, opening a FIFO for reading waits until a writer appears, and none does
  // here: the test would hang before reaching the search.
  const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const TableSearch search = search_open_table(fd, r2_below_reference);
  ::close(fd);
  EXPECT_EQ(search.outcome, TableSearch::Outcome::unreadable);
}

// The size comes to 6,553,600 records of 8 bytes. The filler equals R2 exactly, so the test also
// holds the comparison to strictly above: taking 720 itself would stop the search at record 1.
TEST(SearchOpenTable, ALargeTableIsReadToItsLastRecord) {
  // 50 MB of records at or below R2, then the one above it: every chunk is read.
  constexpr std::size_t records = 50u * 1024 * 1024 / 8;
  TemporaryDirectory drive;
  const fs::path file = drive.directory() / "POTARRAY.DAT";
  {
    // The inner scope releases the 50 MB buffer before the search starts.
    std::vector<unsigned char> bytes;
    bytes.reserve(records * 8);
    const auto one = table_bytes({720});
    // The bound i + 1 < records writes one filler fewer than the total, leaving the last place for
    // 4700.
    for (std::size_t i = 0; i + 1 < records; ++i) bytes.insert(bytes.end(), one.begin(), one.end());
    const auto last = table_bytes({4700});
    bytes.insert(bytes.end(), last.begin(), last.end());
    // The stream is a temporary, destroyed at the end of this statement; that flushes and closes
    // the file before the search opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  const TableSearch search = search_potentiometer_table(file, false, 720);
  EXPECT_EQ(search.outcome, TableSearch::Outcome::found);
  EXPECT_EQ(search.value, 4700.0f);
  // The count includes the record that stopped the search.
  EXPECT_EQ(search.records, static_cast<long long>(records));
}

TEST(SearchPotentiometerTable, ARecordMetThatIsNoValueIsRefusedNeverUsed) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const auto unreadable = TableSearch::Outcome::unreadable;
  const auto found = TableSearch::Outcome::found;
  // One table and the full result expected of it. A refused table must give value 0 and a problem
  // naming the record, counted from 1; an accepted one must leave problem empty.
  struct Case {
    const char* what;
    std::vector<unsigned char> table;
    float r2_exact;
    TableSearch::Outcome outcome;
    float value;
    // Counts the records met in the file, including the one that ended the search: {100, 4700,
    // nan, ...} gives 2. A record cut short still counts, while the reading past the end of an
    // empty table does not, so that row expects 0.
    long long records;
    const char* problem;
  };
  // As a little-endian double, 4700 begins with five zero bytes, so keeping 5 of its 8 and padding
  // with zeros reads as 0. That is above the negative R2 and found, but not above 720, where the
  // search ends with no_value.
  std::vector<unsigned char> cut_short = table_bytes({4700});
  cut_short.resize(5);
  const Case cases[] = {
      {"NaN before the stopping record", table_bytes({100, nan, 4700}), 720, unreadable, 0, 2,
       "record 2 is not a finite number (nan)"},
      {"+inf, where the search would stop", table_bytes({100, inf}), 720, unreadable, 0, 2,
       "record 2 is not a finite number (inf)"},
      {"-inf", table_bytes({-inf, 4700}), 720, unreadable, 0, 1, "record 1 is not a finite number (-inf)"},
      {"negative", table_bytes({-5, 4700}), 720, unreadable, 0, 1, "record 1 is not above 0 ohms (-5)"},
      {"negative and above a negative R2", table_bytes({-5, 500}), r2_below_reference, unreadable, 0, 1,
       "record 1 is not above 0 ohms (-5)"},
      {"zero", table_bytes({100, 0, 4700}), 720, unreadable, 0, 2, "record 2 is not above 0 ohms (0)"},
      {"negative zero", table_bytes({100, -0.0, 4700}), 720, unreadable, 0, 2, "record 2 is not above 0 ohms (-0)"},
      {"a double beyond single precision", table_bytes({100, 1e300, 4700}), 720, unreadable, 0, 2,
       "record 2 is not finite in single precision (1e+300)"},
      {"a double that is 0 in single precision", table_bytes({1e-50, 4700}), 720, unreadable, 0, 1,
       "record 1 is 0 in single precision (1e-50)"},
      {"bad records after the stopping one are not met", table_bytes({100, 4700, nan, 0, -1, 1e300}), 720, found, 4700,
       2, ""},
      // Past the end of the file nothing is the file's own, so nothing is refused there.
      {"negative R2, empty table: the record past the end reads 0", {}, r2_below_reference, found, 0, 0, ""},
      {"a record of 0 in the file is no such record", table_bytes({0}), r2_below_reference, unreadable, 0, 1,
       "record 1 is not above 0 ohms (0)"},
      {"negative R2: a last record cut short is padded and read as 0", cut_short, r2_below_reference, found, 0, 1, ""},
      {"positive R2: a last record cut short is passed over", cut_short, 720, TableSearch::Outcome::no_value, 0, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryDirectory drive;
    const fs::path file = drive.write_bytes(c.table);
    const TableSearch search = search_potentiometer_table(file, false, c.r2_exact);
    EXPECT_EQ(search.outcome, c.outcome);
    EXPECT_EQ(search.value, c.value);
    EXPECT_EQ(search.records, c.records);
    EXPECT_EQ(search.problem, c.problem);
  }
}

TEST(FindEntryIgnoringCase, PrefersTheExactNameOverEarlierOnes) {
  TemporaryDirectory drive;
  // The three names differ only in case, so the test needs a file system that tells case apart;
  // elsewhere they would be one file.
  for (const char* name : {"Table.dat", "TABLE.DAT", "table.dat"}) std::ofstream(drive.path() / name) << name;
  EXPECT_EQ(find_entry_ignoring_case(drive.path(), "table.dat", false), drive.path() / "table.dat");
  // With no exact match the answer is TABLE.DAT, the first of the three in byte order, although
  // Table.dat was created first.
  EXPECT_EQ(find_entry_ignoring_case(drive.path(), "tAbLe.DaT", false), drive.path() / "TABLE.DAT");
  EXPECT_EQ(find_entry_ignoring_case(drive.path(), "TABLE.DAT", true), std::nullopt);  // no directory
  // The whole name has to match: a name without its extension finds nothing.
  EXPECT_EQ(find_entry_ignoring_case(drive.path(), "TABLE", false), std::nullopt);
}

TEST(DosPathComponents, TakesOnlyPlainNamesOnDriveC) {
  using Components = std::vector<std::string>;
  EXPECT_EQ(dos_path_components("C:\\KALDORIN\\POTARRAY.DAT"), (Components{"KALDORIN", "POTARRAY.DAT"}));
  // The drive letter is accepted in either case, and the component keeps the case it was given in.
  EXPECT_EQ(dos_path_components("c:\\a"), (Components{"a"}));
  // Among the refused are a bare drive, another drive, a path relative to the drive's current
  // directory (C:A), the components . and .., empty components from doubled or trailing
  // backslashes, and forward slashes. Refusing .. matters because the components are looked up on
  // the host, where it would climb out of the directory standing for the drive.
  for (const char* bad : {"", "C:", "C:\\", "D:\\A", "C:A", "C:\\..\\A", "C:\\A\\..\\B", "C:\\.\\A", "C:\\A\\\\B",
                          "C:\\A\\", "C:\\A/B", "C:\\..", "/etc/passwd"}) {
    EXPECT_FALSE(dos_path_components(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace qn
