// One limit on a table's size for the table command: write makes no table
// show will not read, and --help says what the limit is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_executable.h"
#include "support/temporary_directory.h"

namespace qn {
namespace {

namespace fs = std::filesystem;
using testing::run_executable;
using testing::TemporaryDirectory;

constexpr std::size_t most_values = 1048576;

testing::RunResult table(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "table");
  return run_executable(QN_EXECUTABLE, arguments, {{"QUARNELIS_DRIVE_C", ""}, {"HOME", "/nonexistent-home"}});
}

// 1, 2, 3 ... ohms, one a line.
fs::path value_list(const TemporaryDirectory& drive, std::size_t count) {
  const fs::path list = drive.path() / ("values-" + std::to_string(count) + ".txt");
  std::ofstream out(list);
  for (std::size_t value = 1; value <= count; ++value) out << value << '\n';
  return list;
}

TEST(TableSizeLimit, WhatWriteMakesShowReadsAndOneRecordMoreNeither) {
  TemporaryDirectory drive;
  const fs::path file = drive.path() / "T.DAT";

  const auto written = table({"write", "--pot-table", file.string(), value_list(drive, most_values).string()});
  ASSERT_EQ(written.status, 0) << written.err;
  const auto shown = table({"show", "--pot-table", file.string()});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_TRUE(shown.out.starts_with(file.string() + ": 1048576 records\n")) << shown.out.substr(0, 200);

  const auto refused = table({"write", "--pot-table", file.string(), value_list(drive, most_values + 1).string()});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("line 1048577: a table holds at most 1048576 values"), std::string::npos) << refused.err;
  EXPECT_EQ(fs::file_size(file), most_values * 8);  // the table written before, untouched

  // A table made some other way, one record larger, is named for its size.
  fs::resize_file(file, (most_values + 1) * 8);
  const auto too_long = table({"show", "--pot-table", file.string()});
  EXPECT_EQ(too_long.status, 6);
  EXPECT_NE(too_long.err.find("holds 1048577 records, more than the 1048576 a table may hold"), std::string::npos)
      << too_long.err;

  const auto help = table({"--help"});
  EXPECT_NE(help.out.find("A table holds at most 1048576 values"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace qn
