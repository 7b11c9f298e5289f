// An empty --drive-c or --pot-table names no place: refused as a bad command
// line, never taken for the working directory.
#include <gtest/gtest.h>

#include <algorithm>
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

// Runs the built executable through a shell inside a scratch directory that holds a single file,
// once for each command line in a table. A run passes when it exits with status 2, has the
// expected text on standard error, prints nothing and leaves the directory with its one entry. The
// runs share that directory, so an entry made by one run is still counted in those after it.
TEST(EmptyPlaceOption, IsRefusedAndNothingIsMadeInTheWorkingDirectory) {
  TemporaryDirectory work;
  std::ofstream(work.path() / "values.txt") << "100\n10000\n";
  struct Case {
    std::vector<std::string> arguments;
    const char* says;
  };
  const Case cases[] = {
      {{"table", "write", "--drive-c", "", "values.txt"}, "quarnelis table: --drive-c needs a directory\n"},
      {{"table", "write", "--pot-table=", "values.txt"}, "quarnelis table: --pot-table needs a file\n"},
      {{"table", "show", "--drive-c="}, "quarnelis table: --drive-c needs a directory\n"},
      {{"table", "show", "--pot-table", ""}, "quarnelis table: --pot-table needs a file\n"},
      {{"design", "adjustable", "--vout", "9", "--iload", "2", "--drive-c", ""}, "--drive-c needs a directory"},
      {{"design", "adjustable", "--vout", "9", "--iload", "2", "--pot-table", ""}, "--pot-table needs a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1] + " " + c.arguments[c.arguments.size() - 2]);
    // The shell takes the word after the script as $0, here the directory to enter, and the rest
    // as "$@", the executable first. With exec the status read below is the program's own.
    std::vector<std::string> in_work = {"-c", "cd \"$0\" && exec \"$@\"", work.path().string(), QN_EXECUTABLE};
    in_work.insert(in_work.end(), c.arguments.begin(), c.arguments.end());
    const auto result = run_executable("/bin/sh", in_work, {{"QUARNELIS_DRIVE_C", (work.path() / "c").string()}});
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    // Counts top-level entries: values.txt is the one allowed, so a "c" made from
    // QUARNELIS_DRIVE_C would show too.
    const auto entries = std::distance(fs::directory_iterator(work.path()), fs::directory_iterator());
    EXPECT_EQ(entries, 1) << "something was made in the working directory";
  }
}

}  // namespace
}  // namespace qn
