// The potentiometer table reader: what it refuses to read (never blocking),
// how far it reads, and how DOS names are found on the host.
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

constexpr float r2_below_reference = -9.599991f;  // what 1.2 V gives

TEST(SearchOpenTable, AReadErrorGivesNoValue) {
  TemporaryDirectory drive;
  const fs::path file = drive.write_bytes(table_bytes({1000}));
  const int write_only = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(write_only, 0);
  const TableSearch search = search_open_table(write_only, 720);
  ::close(write_only);
  EXPECT_EQ(search.outcome, TableSearch::Outcome::unreadable);
  EXPECT_EQ(search.problem, "Bad file descriptor");
}

TEST(SearchOpenTable, AnOpenFifoIsRefusedUnread) {
  TemporaryDirectory drive;
  const fs::path fifo = drive.directory() / "POTARRAY.DAT";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const TableSearch search = search_open_table(fd, r2_below_reference);
  ::close(fd);
  EXPECT_EQ(search.outcome, TableSearch::Outcome::unreadable);
}

TEST(SearchOpenTable, ALargeTableIsReadToItsLastRecord) {
  // 50 MB of records at or below R2, then the one above it: every chunk is read.
  constexpr std::size_t records = 50u * 1024 * 1024 / 8;
  TemporaryDirectory drive;
  const fs::path file = drive.directory() / "POTARRAY.DAT";
  {
    std::vector<unsigned char> bytes;
    bytes.reserve(records * 8);
    const auto one = table_bytes({720});
    for (std::size_t i = 0; i + 1 < records; ++i) bytes.insert(bytes.end(), one.begin(), one.end());
    const auto last = table_bytes({4700});
    bytes.insert(bytes.end(), last.begin(), last.end());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  const TableSearch search = search_potentiometer_table(file, false, 720);
  EXPECT_EQ(search.outcome, TableSearch::Outcome::found);
  EXPECT_EQ(search.value, 4700.0f);
  EXPECT_EQ(search.records, static_cast<long long>(records));
}

TEST(FindEntryIgnoringCase, PrefersTheExactNameOverEarlierOnes) {
  TemporaryDirectory drive;
  for (const char* name : {"Table.dat", "TABLE.DAT", "table.dat"}) std::ofstream(drive.path() / name) << name;
  EXPECT_EQ(find_entry_ignoring_case(drive.path(), "table.dat", false), drive.path() / "table.dat");
  EXPECT_EQ(find_entry_ignoring_case(drive.path(), "tAbLe.DaT", false), drive.path() / "TABLE.DAT");
  EXPECT_EQ(find_entry_ignoring_case(drive.path(), "TABLE.DAT", true), std::nullopt);  // no directory
  EXPECT_EQ(find_entry_ignoring_case(drive.path(), "TABLE", false), std::nullopt);
}

TEST(DosPathComponents, TakesOnlyPlainNamesOnDriveC) {
  using Components = std::vector<std::string>;
  EXPECT_EQ(dos_path_components("C:\\KALDORIN\\POTARRAY.DAT"), (Components{"KALDORIN", "POTARRAY.DAT"}));
  EXPECT_EQ(dos_path_components("c:\\a"), (Components{"a"}));
  for (const char* bad : {"", "C:", "C:\\", "D:\\A", "C:A", "C:\\..\\A", "C:\\A\\..\\B", "C:\\.\\A", "C:\\A\\\\B",
                          "C:\\A\\", "C:\\A/B", "C:\\..", "/etc/passwd"}) {
    EXPECT_FALSE(dos_path_components(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace qn
