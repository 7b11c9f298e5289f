// quarnelis table: the one way a table is made (write), and the report of
// what makes a table unfit (show). A refused list never touches the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/run_executable.h"
#include "support/table_bytes.h"
#include "support/temporary_directory.h"

namespace qn {
namespace {

namespace fs = std::filesystem;
using testing::run_executable;
using testing::table_bytes;
using testing::TemporaryDirectory;

std::vector<unsigned char> file_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

testing::RunResult table(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "table");
  return run_executable(QN_EXECUTABLE, arguments, {{"QUARNELIS_DRIVE_C", ""}, {"HOME", "/nonexistent-home"}});
}

TEST(TableWrite, TheBuildsStandardTableIsTheShippedSeries) {
  // The 1-2-5 series from 10 ohms to 2 megohms; its top lies above the largest R2, 6864 ohms.
  EXPECT_EQ(file_bytes(QN_TABLE_FILE),
            table_bytes({10, 20, 50, 100, 200, 500, 1e3, 2e3, 5e3, 1e4, 2e4, 5e4, 1e5, 2e5, 5e5, 1e6, 2e6}));
}

TEST(TableWrite, ReadsCommentsBlankLinesAndSuffixesIntoDriveC) {
  TemporaryDirectory drive;
  const fs::path in = drive.path() / "values.txt";
  std::ofstream(in) << "# a series\n\n  10   # ten ohms\n\t2.2e3\r\n4.7k\n10K\n2M\n";
  // No KALDORIN directory yet: write makes it.
  const auto result = table({"write", "--drive-c", drive.path().string(), in.string()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("Wrote 5 values"), std::string::npos) << result.out;
  EXPECT_EQ(file_bytes(drive.path() / "KALDORIN" / "POTARRAY.DAT"), table_bytes({10, 2200, 4700, 10000, 2e6}));
}

TEST(TableWrite, RefusesABadListByItsLineAndLeavesTheTableAsItWas) {
  struct Case {
    const char* text;
    const char* error;  // part of the message
  };
  const Case cases[] = {
      {"10\n20\n1x\n", "values.txt: line 3: '1x' is not a resistance"},
      {"10\nten\n", "line 2: 'ten' is not a resistance"},
      {"10 20\n", "line 1: '10 20' is not a resistance"},
      {"-5\n", "line 1: '-5' is not a resistance"},
      {"0\n", "line 1: '0' is not a resistance"},
      {"nan\n", "line 1: 'nan' is not a resistance"},
      {"inf\n", "line 1: 'inf' is not a resistance"},
      {"1e999\n", "line 1: '1e999' is not a resistance"},
      {"1e308k\n", "line 1: '1e308k' is not a resistance"},
      // Finite doubles the search would refuse once it rounds them to single precision.
      {"10\n1e300\n", "line 2: '1e300' is not finite in single precision (1e+300)"},
      {"1e-50\n", "line 1: '1e-50' is 0 in single precision (1e-50)"},
      {"4.7m\n", "line 1: '4.7m' is not a resistance"},
      {"10\n# c\n20\n20\n", "line 4: 20 does not follow 20: the values must be in ascending order"},
      {"100\n5e1\n", "line 2: 5e1 does not follow 100"},
      {"2k\n1500\n", "line 2: 1500 does not follow 2k"},
      {"# nothing\n", "holds no values"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TemporaryDirectory drive;
    const fs::path existing = drive.write_bytes(table_bytes({100, 200}));
    const fs::path in = drive.path() / "values.txt";
    std::ofstream(in) << c.text;
    const auto result = table({"write", "--drive-c", drive.path().string(), in.string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(file_bytes(existing), table_bytes({100, 200}));
    EXPECT_EQ(std::distance(fs::directory_iterator(drive.path() / "KALDORIN"), fs::directory_iterator()), 1);
  }
}

TEST(TableWrite, RefusesWhatItCannotReadOrWrite) {
  TemporaryDirectory drive;
  const fs::path in = drive.path() / "values.txt";
  std::ofstream(in) << "10\n";
  struct Case {
    std::vector<std::string> arguments;
    const char* error;
  };
  const Case cases[] = {
      {{"write", "--pot-table", (drive.path() / "no-such-dir" / "T.DAT").string(), in.string()}, "does not exist"},
      {{"write", "--pot-table", drive.path().string(), in.string()}, "is a directory"},
      {{"write", "--pot-table", (drive.path() / "T.DAT").string(), (drive.path() / "absent.txt").string()},
       "cannot read"},
      {{"write", "--pot-table", (drive.path() / "T.DAT").string(), drive.path().string()}, "it is a directory"},
      {{"write", "--pot-table", (drive.path() / "T.DAT").string(), "/dev/zero"}, "not a regular file"},
      {{"write", "--pot-table", (drive.path() / "T.DAT").string()}, "one list of values"},
      {{"write", "--drive-c", drive.path().string(), "--pot-table", "x", in.string()}, "not both"},
      {{"rewrite"}, "unknown table command 'rewrite'"},
      {{"show", "--colour", "red"}, "unknown option '--colour'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const auto result = table(c.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
  }
  EXPECT_FALSE(fs::exists(drive.path() / "T.DAT"));
}

TEST(TableShow, ListsAFitTable) {
  const auto result = table({"show", "--pot-table", QN_TABLE_FILE, "--format", "json"});
  ASSERT_EQ(result.status, 0) << result.err;
  const auto report = nlohmann::json::parse(result.out);
  EXPECT_EQ(nlohmann::ordered_json::parse(result.out).begin().key(), "format_version");
  EXPECT_EQ(report["format_version"], 2);
  EXPECT_EQ(report["records"].size(), 17u);
  EXPECT_EQ(report["records"][0], nlohmann::json({{"number", 1}, {"ohms", 10.0}}));
  EXPECT_EQ(report["fit"], true);
  EXPECT_EQ(report["covers_all_voltages"], true);
  EXPECT_TRUE(report["problems"].empty());
}

TEST(TableShow, SaysWhatMakesATableUnfit) {
  struct Case {
    std::vector<unsigned char> bytes;
    const char* problem;
  };
  std::vector<unsigned char> padded = table_bytes({500, 10000});
  padded.resize(padded.size() - 3);
  const Case cases[] = {
      {{}, "the table is empty"},
      {table_bytes({500, 200, 10000}), "record 2 (200) is not above record 1 (500)"},
      {table_bytes({500, std::nan(""), -1, 0, 10000}),
       "3 records are not a finite value above 0 in single precision: 2, 3, 4"},
      {table_bytes({500, 1e300, 1e-50, 10000}), "2 records are not a finite value above 0 in single precision: 2, 3"},
      {padded, "is not a whole number of 8-byte records"},
      // R2 = 2064 ohms at 12 V is not below 2064: 11.99... V is the highest that finds a value.
      {table_bytes({100, 2064}), "the highest voltage that finds a value is 11.99999"},
      // Only the record past the end, read as 0, lies above a negative R2.
      {table_bytes({-20}), "the highest voltage that finds a value is 1.2499999 V"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    TemporaryDirectory drive;
    const fs::path file = drive.write_bytes(c.bytes);
    const auto result = table({"show", "--drive-c", drive.path().string()});
    EXPECT_EQ(result.status, 5) << result.err;
    EXPECT_NE(result.out.find(c.problem), std::string::npos) << result.out;
    EXPECT_EQ(file_bytes(file), c.bytes);
  }
}

// write, show and the search draw one line, where single precision ends:
// what write takes show calls fit, and what write refuses show calls unfit.
TEST(TableWriteAndShow, AgreeWithTheSearchAtTheEdgesOfSinglePrecision) {
  struct Case {
    const char* listed;
    double value;
    bool held;
  };
  const Case cases[] = {
      {"3.4028234e38", 3.4028234e38, true},   // the largest float, near enough
      {"3.4028236e38", 3.4028236e38, false},  // rounds up to the infinity
      {"1.5e-45", 1.5e-45, true},             // the least float above 0
      {"7e-46", 7e-46, false},                // rounds down to 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listed);
    TemporaryDirectory drive;
    const fs::path list = drive.path() / "values.txt";
    std::ofstream(list) << c.listed << "\n";
    const auto written = table({"write", "--drive-c", drive.path().string(), list.string()});
    EXPECT_EQ(written.status, c.held ? 0 : 2) << written.err;
    // The same value as a record: show calls it what write did.
    const fs::path file = drive.write_bytes(table_bytes({c.value, 1e7}), "KALDORIN", "EDGE.DAT");
    const auto shown = table({"show", "--pot-table", file.string()});
    EXPECT_EQ(shown.out.find("1 record is not a finite value above 0 in single precision: 1") != std::string::npos,
              !c.held)
        << shown.out;
  }
}

// A file name need be no text: shown, it is neither a control for the
// terminal nor a reason for the JSON report to fail.
TEST(TableShow, AFileNameThatIsNoTextIsShownSafely) {
  TemporaryDirectory drive;
  const fs::path file = drive.write_bytes(table_bytes({100, 10000}), "KALDORIN", "T\x1b[2J\xff.DAT");
  const std::string shown_name = drive.path().string() + "/KALDORIN/T?[2J\xef\xbf\xbd.DAT";

  const auto text = table({"show", "--pot-table", file.string()});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_TRUE(text.out.starts_with(shown_name + ": 2 records\n")) << text.out;

  const auto json = table({"show", "--pot-table", file.string(), "--format", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  // JSON carries the control as an escape; only the byte that is no UTF-8 is replaced.
  EXPECT_EQ(nlohmann::json::parse(json.out)["file"], drive.path().string() + "/KALDORIN/T\x1b[2J\xef\xbf\xbd.DAT");

  const fs::path list = drive.path() / "values.txt";
  std::ofstream(list) << "100\n10000\n";
  const auto written = table({"write", "--pot-table", file.string(), list.string()});
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.out, "Wrote 2 values to " + shown_name + "\n");

  const auto missing = table({"show", "--pot-table", file.string() + "\x07"});
  EXPECT_EQ(missing.status, 6);
  EXPECT_NE(missing.err.find(shown_name + "? cannot be read"), std::string::npos) << missing.err;
}

TEST(TableShow, ATableThatCannotBeFoundOrReadIsNamed) {
  TemporaryDirectory drive;
  const auto no_directory = table({"show", "--drive-c", drive.path().string()});
  EXPECT_EQ(no_directory.status, 1);
  EXPECT_NE(no_directory.err.find("Path not found: C:\\KALDORIN"), std::string::npos) << no_directory.err;

  drive.directory();
  const auto missing = table({"show", "--drive-c", drive.path().string()});
  EXPECT_EQ(missing.status, 6);
  EXPECT_NE(missing.err.find("is missing"), std::string::npos) << missing.err;
  EXPECT_FALSE(fs::exists(drive.path() / "KALDORIN" / "POTARRAY.DAT"));  // show never creates it

  const auto fifo = table({"show", "--pot-table", "/dev/zero"});
  EXPECT_EQ(fifo.status, 6);
  EXPECT_NE(fifo.err.find("/dev/zero cannot be read: it is not a regular file"), std::string::npos) << fifo.err;
}

}  // namespace
}  // namespace qn
