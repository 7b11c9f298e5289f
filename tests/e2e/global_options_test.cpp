// The global options may come before a command's name: --drive-c and --help
// act there as they do after it, and an option only the interactive program
// has is refused by name.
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
using testing::RunResult;
using testing::TemporaryDirectory;

// Every '@' in an argument or an expected text stands for the scratch directory.
std::string placed(std::string text, const fs::path& root) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
    text.replace(at, 1, root.string());
    at += root.string().size();
  }
  return text;
}

class GlobalOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(scratch.path() / "values.txt") << "100\n1000\n10000\n";
    const RunResult made = run({"table", "write", "--drive-c", "@/c", "@/values.txt"});
    ASSERT_EQ(made.status, 0) << made.err;
  }
  // No drive C: of the user's own: only the one named on the command line.
  RunResult run(const std::vector<std::string>& arguments) const {
    std::vector<std::string> given;
    for (const std::string& argument : arguments) given.push_back(placed(argument, scratch.path()));
    return run_executable(QN_EXECUTABLE, given, {{"QUARNELIS_DRIVE_C", ""}, {"HOME", "/nonexistent-home"}});
  }
  TemporaryDirectory scratch;
};

TEST_F(GlobalOptions, BeforeTheCommandTheyActAsAfterIt) {
  struct Case {
    std::vector<std::string> before;
    std::vector<std::string> after;
    int status;
    const char* says;  // in standard output, or else in standard error
  };
  const Case cases[] = {
      {{"--drive-c", "@/c", "table", "show"},
       {"table", "show", "--drive-c", "@/c"},
       0,
       "@/c/KALDORIN/POTARRAY.DAT: 3 records"},
      {{"--drive-c=@/c", "design", "adjustable", "--vout", "9", "--iload", "1"},
       {"design", "adjustable", "--vout", "9", "--iload", "1", "--drive-c=@/c"},
       0,
       "Adjustable positive regulator, 9 V"},
      {{"--drive-c", "@/none", "design", "adjustable", "--vout", "9", "--iload", "1"},
       {"design", "adjustable", "--vout", "9", "--iload", "1", "--drive-c", "@/none"},
       1,
       "under @/none;"},
      {{"--drive-c", "@/c", "sweep", "adjustable", "--vout", "5,9", "--iload", "1"},
       {"sweep", "adjustable", "--vout", "5,9", "--iload", "1", "--drive-c", "@/c"},
       0,
       "adjustable,9,1,LM317T"},
      {{"--help", "design"}, {"design", "--help"}, 0, "Usage: quarnelis design"},
      {{"-h", "sweep", "positive"}, {"sweep", "positive", "-h"}, 0, "Usage: quarnelis sweep"},
      {{"--drive-c=", "table", "show"},
       {"table", "show", "--drive-c="},
       2,
       "quarnelis table: --drive-c needs a directory\n"},
      // The last of the global ones counts, as it does for the interactive program.
      {{"--drive-c", "@/none", "--drive-c", "@/c", "table", "show"},
       {"table", "show", "--drive-c", "@/c"},
       0,
       "@/c/KALDORIN/POTARRAY.DAT: 3 records"},
  };
  for (const Case& c : cases) {
    const RunResult before = run(c.before);
    const RunResult after = run(c.after);
    std::string words;  // some cases have only two
    for (const std::string& word : c.before) words += (words.empty() ? "" : " ") + word;
    SCOPED_TRACE(words);
    EXPECT_EQ(before.status, c.status) << before.err;
    EXPECT_EQ(before.out, after.out);
    EXPECT_EQ(before.err, after.err);
    EXPECT_EQ(before.status, after.status);
    const std::string& shown = before.out.empty() ? before.err : before.out;
    EXPECT_NE(shown.find(placed(c.says, scratch.path())), std::string::npos) << shown;
  }
}

TEST_F(GlobalOptions, WhatACommandCannotTakeIsRefusedByName) {
  struct Case {
    std::vector<std::string> arguments;
    const char* error;  // the whole of standard error; the status is 2
  };
  const Case cases[] = {
      {{"--display", "window", "design", "positive", "--vout", "5", "--iload", "1"},
       "quarnelis: --display is not an option of quarnelis design (see --help)\n"},
      {{"--drive-c", "@/c", "--keys", "4", "table", "show"},
       "quarnelis: --keys is not an option of quarnelis table (see --help)\n"},
      // Refused before the file is looked at.
      {{"--keys-file", "/nonexistent/keys", "sweep", "positive"},
       "quarnelis: --keys-file is not an option of quarnelis sweep (see --help)\n"},
      {{"--snapshots", "@/shots", "design", "positive", "--vout", "5", "--iload", "1"},
       "quarnelis: --snapshots is not an option of quarnelis design (see --help)\n"},
      {{"--version", "table", "show"}, "quarnelis: --version is not an option of quarnelis table (see --help)\n"},
      {{"--bogus", "design"}, "quarnelis: unknown option '--bogus' (see --help)\n"},
      {{"desing", "positive"}, "quarnelis: unknown command 'desing': use design, table or sweep (see --help)\n"},
      // After the name only the command's own options count.
      {{"design", "positive", "--vout", "5", "--iload", "1", "--display", "headless"},
       "quarnelis design: unknown option '--display' (see quarnelis design --help)\n"},
      {{"--drive-c", "@/c", "table", "show", "--drive-c", "@/c"},
       "quarnelis table: --drive-c is given twice (see quarnelis table --help)\n"},
  };
  for (const Case& c : cases) {
    const RunResult result = run(c.arguments);
    EXPECT_EQ(result.status, 2) << c.error;
    EXPECT_EQ(result.err, placed(c.error, scratch.path()));
    EXPECT_EQ(result.out, "");
  }
  EXPECT_FALSE(fs::exists(scratch.path() / "shots"));
}

}  // namespace
}  // namespace qn
