// A new user's first runs, with nothing in their home: drive C: is made with
// the standard table from beside the program, said once, and then used.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "support/run_executable.h"
#include "support/temporary_directory.h"

namespace qn {
namespace {

namespace fs = std::filesystem;
using testing::run_executable;
using testing::TemporaryDirectory;

std::size_t lines_in(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

struct Place {
  const char* name;
  std::function<fs::path(const fs::path& root)> program;  // where the program lies, its table set beside it
};

TEST(FirstRun, TheDefaultDriveCIsMadeWithTheStandardTable) {
  const Place places[] = {
      {"the build tree", [](const fs::path&) { return fs::path(QN_EXECUTABLE); }},
      {"installed under a prefix",
       [](const fs::path& root) {
         fs::create_directories(root / "prefix" / "bin");
         fs::create_directories(root / "prefix" / "share" / "quarnelis");
         fs::copy_file(QN_EXECUTABLE, root / "prefix" / "bin" / "quarnelis");
         fs::copy_file(QN_TABLE_FILE, root / "prefix" / "share" / "quarnelis" / "POTARRAY.DAT");
         return root / "prefix" / "bin" / "quarnelis";
       }},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    const TemporaryDirectory scratch;
    const fs::path program = place.program(scratch.path());
    const std::map<std::string, std::string> fresh = {
        {"HOME", (scratch.path() / "home").string()}, {"XDG_DATA_HOME", ""}, {"QUARNELIS_DRIVE_C", ""}};
    const fs::path drive_c = scratch.path() / "home" / ".local" / "share" / "quarnelis" / "drive_c";

    // A fixed design reads no table: nothing is made for it.
    const auto fixed =
        run_executable(program.string(), {"design", "positive", "--vout", "12", "--iload", "0.5"}, fresh);
    EXPECT_EQ(fixed.status, 0) << fixed.err;
    EXPECT_FALSE(fs::exists(drive_c));

    const auto first = run_executable(program.string(), {"design", "adjustable", "--vout", "9", "--iload", "2"}, fresh);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "quarnelis: made drive C: at " + drive_c.string() +
                             " with the standard potentiometer table (quarnelis table write replaces it)\n");
    EXPECT_NE(first.out.find("  R2     2 K\u03a9\n"), std::string::npos) << first.out;
    EXPECT_EQ(fs::file_size(drive_c / "KALDORIN" / "POTARRAY.DAT"), fs::file_size(QN_TABLE_FILE));

    // Said once: the second run finds it there.
    const auto second =
        run_executable(program.string(), {"design", "adjustable", "--vout", "9", "--iload", "2"}, fresh);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(second.err.empty()) << second.err;
    EXPECT_EQ(lines_in(second.out), lines_in(first.out));
  }
}

// A drive C: the user names, or one that exists, is never filled in.
TEST(FirstRun, ADriveCTheUserChoseIsLeftAlone) {
  const TemporaryDirectory scratch;
  const fs::path chosen = scratch.path() / "chosen";
  const auto by_variable = run_executable(
      QN_EXECUTABLE, {"design", "adjustable", "--vout", "9", "--iload", "2"},
      {{"HOME", (scratch.path() / "home").string()}, {"XDG_DATA_HOME", ""}, {"QUARNELIS_DRIVE_C", chosen.string()}});
  EXPECT_EQ(by_variable.status, 1) << by_variable.err;
  EXPECT_NE(by_variable.err.find("quarnelis table write VALUES.txt makes it with a table"), std::string::npos)
      << by_variable.err;
  EXPECT_FALSE(fs::exists(chosen));
  EXPECT_FALSE(fs::exists(scratch.path() / "home"));
  const auto named = run_executable(
      QN_EXECUTABLE, {"design", "adjustable", "--vout", "9", "--iload", "2", "--drive-c", chosen.string()},
      {{"HOME", (scratch.path() / "home").string()}, {"XDG_DATA_HOME", ""}, {"QUARNELIS_DRIVE_C", ""}});
  EXPECT_EQ(named.status, 1) << named.err;
  EXPECT_FALSE(fs::exists(scratch.path() / "home"));
}

}  // namespace
}  // namespace qn
