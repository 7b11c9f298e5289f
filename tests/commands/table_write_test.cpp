// The build's table maker: the shipped series becomes ascending little-endian
// doubles; a bad line is named by its number and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/run_executable.h"
#include "temp_drive_c.h"

namespace qn {
namespace {

namespace fs = std::filesystem;
using testing::run_executable;
using testing::table_bytes;
using testing::TempDriveC;

// The tests run the built tool as a process of its own, so its path is put together from the build
// directory that the build passes in as a macro.
const std::string tool = std::string(QN_BINARY_DIR) + "/make_potentiometer_table";

// Binary mode and streambuf iterators keep each byte, whitespace included. A file that cannot be
// opened yields an empty vector, so a missing table shows up as a failed comparison.
std::vector<unsigned char> file_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MakePotentiometerTable, TurnsTheShippedSeriesIntoTheTable) {
  // ASSERT ends the test here, so an unbuilt tool is reported as that and not as a failed run.
  ASSERT_TRUE(fs::exists(tool)) << "build the make_potentiometer_table target";
  TempDriveC scratch;
  const fs::path out = scratch.path() / "POTARRAY.DAT";
  const auto result = run_executable(tool, {std::string(QN_SOURCE_DIR) + "/data/potentiometer_series.txt", out});
  ASSERT_EQ(result.status, 0) << result.err;
  // The 1-2-5 series from 10 ohms to 2 megohms; its top lies above the largest R2, 6864 ohms.
  EXPECT_EQ(file_bytes(out), table_bytes({10, 20, 50, 100, 200, 500, 1e3, 2e3, 5e3, 1e4, 2e4, 5e4, 1e5, 2e5, 5e5,
                                          1e6, 2e6}));
}

TEST(MakePotentiometerTable, SkipsCommentsAndBlankLines) {
  TempDriveC scratch;
  const fs::path in = scratch.path() / "values.txt";
  // One input holds a comment line, an empty line, a comment after a value, a leading tab and a CR
  // LF ending. What must remain is 10 and 2200.
  std::ofstream(in) << "# a series\n\n  10   # ten ohms\n\t2.2e3\r\n";
  const fs::path out = scratch.path() / "out.dat";
  const auto result = run_executable(tool, {in, out});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(file_bytes(out), table_bytes({10, 2200}));
}

TEST(MakePotentiometerTable, RefusesBadInputWithItsLineNumber) {
  struct Case {
    const char* text;
    const char* error;  // part of the message
  };
  const Case cases[] = {
      {"10\n20\n1k\n", "values.txt:3: '1k' is not a resistance in ohms"},
      {"10\nten\n", "values.txt:2: 'ten' is not a resistance in ohms"},
      {"10 20\n", "values.txt:1: '10 20' is not a resistance in ohms"},
      {"-5\n", "values.txt:1: '-5' is not a resistance in ohms"},
      {"nan\n", "values.txt:1: 'nan' is not a resistance in ohms"},
      {"inf\n", "values.txt:1: 'inf' is not a resistance in ohms"},
      {"1e999\n", "values.txt:1: '1e999' is not a resistance in ohms"},
      {"10\n# c\n20\n20\n", "values.txt:4: 20 does not follow 20: the values must be strictly ascending"},
      {"100\n5e1\n", "values.txt:2: 5e1 does not follow 100"},
      {"# nothing\n", "holds no values"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempDriveC scratch;
    const fs::path in = scratch.path() / "values.txt";
    std::ofstream(in) << c.text;
    const fs::path out = scratch.path() / "out.dat";
    const auto result = run_executable(tool, {in, out});
    // A failure is any status but 0; the message tells the cases apart.
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    // The output must be absent even where good values came before the bad line.
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST(MakePotentiometerTable, ReportsAnUnwritableOutputOrMissingInput) {
  TempDriveC scratch;
  const fs::path in = scratch.path() / "values.txt";
  std::ofstream(in) << "10\n";
  // The parent directory does not exist, so the output cannot be opened although the input is
  // good.
  const auto unwritable = run_executable(tool, {in, scratch.path() / "no-such-dir" / "out.dat"});
  EXPECT_NE(unwritable.status, 0);
  EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;

  const auto missing = run_executable(tool, {scratch.path() / "absent.txt", scratch.path() / "out.dat"});
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
  // A missing input must not leave an empty table behind.
  EXPECT_FALSE(fs::exists(scratch.path() / "out.dat"));

  const auto usage = run_executable(tool, {});
  EXPECT_NE(usage.status, 0);
  EXPECT_NE(usage.err.find("usage"), std::string::npos) << usage.err;
}

}  // namespace
}  // namespace qn
