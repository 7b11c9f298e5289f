// The scripted run as scripts and tools use it: the command line, snapshots
// and exit statuses of the real executable.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/run_executable.h"
#include "support/temporary_directory.h"

namespace qn {
namespace {

using nlohmann::json;
using testing::run_executable;
using testing::TemporaryDirectory;

// A missing file gives two failures: the EXPECT names the path and lets the function go on, then
// json::parse throws on the unreadable stream. Tests that read numbered snapshots therefore often
// ASSERT the status or the count first.
json read_json(const std::filesystem::path& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << "missing " << path;
  return json::parse(in);
}

// GoogleTest builds a new fixture for each TEST_F, so each test has its own drive and its own
// snapshot directory, with numbers starting at 0001. A test calls run or run_with_snapshots once,
// waits for the result, and only then reads the files through snapshot.
class ScriptedRun : public ::testing::Test {
 protected:
  // The vector is taken by value, so putting the common options in front leaves the caller's list
  // alone. The drive comes from --drive-c, and QUARNELIS_DRIVE_C is handed over empty to keep the
  // tester's own setting out.
  testing::RunResult run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--display", "headless", "--drive-c", drive_c.path().string()});
    return run_executable(QN_EXECUTABLE, arguments, {{"QUARNELIS_DRIVE_C", ""}});
  }
  testing::RunResult run_with_snapshots(const std::string& keys) {
    return run({"--keys", keys, "--snapshots", snapshots.path().string()});
  }
  // Pads the number to four digits, so 2 reads 0002.json. The 16 bytes are just enough for a
  // ten-digit number, ".json" and the closing null.
  json snapshot(int number) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d.json", number);
    return read_json(snapshots.path() / name);
  }
  // Counts only the .json files, because a snapshot also has a .png: three snapshots leave six
  // files and give 3 here.
  int snapshot_count() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(snapshots.path())) {
      if (entry.path().extension() == ".json") ++count;
    }
    return count;
  }

  TemporaryDirectory drive_c;
  TemporaryDirectory snapshots;
};

TEST_F(ScriptedRun, QuitFromTheMenuWritesTitleMenuAndEndSnapshots) {
  // The first Enter leaves the title and "4{Enter}" quits from the menu, which gives the three
  // snapshots in order: title, menu, end.
  const auto result = run_with_snapshots("{Enter}4{Enter}");
  ASSERT_EQ(result.status, 0) << result.err;
  ASSERT_EQ(snapshot_count(), 3);

  const json title = snapshot(1);
  EXPECT_EQ(title["seq"], 1);
  EXPECT_EQ(title["reason"], "entry");
  EXPECT_EQ(title["mode"], "text");
  EXPECT_EQ(title["rows"], 25);
  EXPECT_EQ(title["cols"], 80);
  // Cursor positions count from 1, while the text, codes and attrs arrays count from 0. Offset 25
  // in text[0] is thus column 26 of row 1.
  EXPECT_EQ(title["cursor"], json({{"row", 25}, {"col", 55}}));
  EXPECT_EQ(title["text"][0].get<std::string>().substr(25, 9), "TAMBRELIX");
  // A snapshot taken at an entry has no exit status, as the program is still running; the end
  // snapshot carries it.
  EXPECT_FALSE(title.contains("exit_status"));

  const json menu = snapshot(2);
  EXPECT_EQ(menu["cursor"], json({{"row", 17}, {"col", 43}}));
  EXPECT_EQ(menu["text"][0].get<std::string>().substr(25, 16), "VORN - QUARNELIS");
  EXPECT_EQ(menu["codes"][4][19], 201);  // the box top, drawn after the scroll, on row 5
  EXPECT_EQ(menu["fg"], 15);
  EXPECT_EQ(menu["bg"], 1);

  const json end = snapshot(3);
  EXPECT_EQ(end["reason"], "end");
  EXPECT_EQ(end["exit_status"], 0);
  EXPECT_EQ(end["cursor"], json({{"row", 1}, {"col", 1}}));
  // Each attrs row is one string with two hex digits a cell, 160 characters for 80 columns. 1f is
  // background 1 and foreground 15, the menu's colours, and code 32 is a space, so the screen must
  // end up blank in white on blue.
  std::string blue;
  for (int column = 0; column < 80; ++column) blue += "1f";
  for (const auto& row : end["attrs"]) EXPECT_EQ(row.get<std::string>(), blue);
  for (const auto& row : end["codes"]) {
    for (const auto& code : row) EXPECT_EQ(code, 32);
  }
  for (int number = 1; number <= 3; ++number) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d.png", number);
    EXPECT_TRUE(std::filesystem::exists(snapshots.path() / name)) << name;
  }
}

TEST_F(ScriptedRun, KeysRunningOutWhileAnEntryWaitsEndsWithStatus3) {
  // The only key is spent on the title, so the menu's entry finds none. The end snapshot must
  // still show the cursor in that entry, at row 17, column 43.
  const auto result = run_with_snapshots("{Enter}");
  EXPECT_EQ(result.status, 3) << result.err;
  ASSERT_EQ(snapshot_count(), 3);
  EXPECT_EQ(snapshot(3)["reason"], "end");
  EXPECT_EQ(snapshot(3)["exit_status"], 3);
  EXPECT_EQ(snapshot(3)["cursor"], json({{"row", 17}, {"col", 43}}));
}

TEST_F(ScriptedRun, ASnapshotThatCannotBeWrittenEndsTheRunWithStatus4AndNoEndSnapshot) {
  // A directory where the menu's picture belongs: the title's snapshot is
  // written, the menu's cannot be.
  std::filesystem::create_directory(snapshots.path() / "0002.png");
  const auto result = run_with_snapshots("{Enter}4{Enter}");
  EXPECT_EQ(result.status, 4) << result.err;
  EXPECT_NE(result.err.find("0002.png"), std::string::npos) << result.err;
  // One newline in all means that the message is a single, finished line.
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  // The one .json is the title's: a menu snapshot whose picture fails must not leave 0002.json
  // behind either.
  EXPECT_EQ(snapshot_count(), 1);
}

TEST_F(ScriptedRun, BreakWritesBreakAtTheCursorAndDiscardsTypeAhead) {
  for (const std::string keys : {"{Enter}{Ctrl-C}4{Enter}", "{Enter}{Ctrl-Break}4{Enter}"}) {
    // Each spelling of the key gets its own directory, since files left by the first pass could
    // satisfy the checks of the second.
    TemporaryDirectory directory;
    const auto result = run({"--keys", keys, "--snapshots", directory.path().string()});
    // 130 is 128 + 2, the status shells give a program ended by SIGINT.
    EXPECT_EQ(result.status, 130) << keys << ": " << result.err;
    const json end = read_json(directory.path() / "0003.json");
    EXPECT_EQ(end["exit_status"], 130);
    // Index 16 and offset 42 are row 17, column 43, where the menu's entry holds the cursor.
    EXPECT_EQ(end["text"][16].get<std::string>().substr(42, 7), "*Break*") << keys;
    // The break ends the run at the third snapshot, so the "4{Enter}" queued behind it must not
    // lead to a fourth.
    EXPECT_FALSE(std::filesystem::exists(directory.path() / "0004.json")) << keys;
  }
}

TEST_F(ScriptedRun, ABadSelectionShowsTheNoticeThenTheMenuAgain) {
  // The snapshots are title, menu, notice, menu and end; the lone Enter in the middle dismisses
  // the notice.
  const auto result = run_with_snapshots("{Enter}5{Enter}{Enter}4{Enter}");
  ASSERT_EQ(result.status, 0) << result.err;
  const json notice = snapshot(3);
  // substr counts bytes and JSON text is UTF-8, so offset 14 is column 15 only while everything to
  // its left is one byte a character.
  EXPECT_EQ(notice["text"][10].get<std::string>().substr(14, 47), "You must select 1, 2, 3,or 4 from the MAIN MENU");
  EXPECT_EQ(notice["cursor"], json({{"row", 13}, {"col", 59}}));
  EXPECT_EQ(notice["beeps"], 1);
  EXPECT_EQ(snapshot(4)["cursor"], json({{"row", 17}, {"col", 43}}));
}

TEST_F(ScriptedRun, ARefusedLineTakesASnapshotAtTheRestart) {
  // Only the refused line is dropped: the "4{Enter}" after it answers the restarted entry and ends
  // the run with 0.
  const auto result = run_with_snapshots("{Enter}1,2{Enter}4{Enter}");
  ASSERT_EQ(result.status, 0) << result.err;
  ASSERT_EQ(snapshot_count(), 4);
  const json restart = snapshot(3);
  EXPECT_EQ(restart["reason"], "entry");
  EXPECT_EQ(restart["text"][18].get<std::string>().substr(0, 15), "Redo from start");
  EXPECT_EQ(restart["cursor"], json({{"row", 20}, {"col", 1}}));
}

TEST_F(ScriptedRun, AMissingTableDirectoryStopsWithPathNotFound) {
  const auto result = run_with_snapshots("{Enter}3{Enter}5{Enter}1{Enter}");
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(result.err, "quarnelis: Path not found: C:\\KALDORIN (no such directory under " + drive_c.path().string() +
                            "; quarnelis table write VALUES.txt makes it with a table)\n");
  // Numbers run from 1 without gaps, so the count is also the number of the last snapshot.
  const json end = snapshot(snapshot_count());
  EXPECT_EQ(end["reason"], "end");
  EXPECT_EQ(end["exit_status"], 1);
  EXPECT_EQ(end["text"][12].get<std::string>().substr(0, 14), "Path not found");
}

TEST_F(ScriptedRun, TheKeyScriptCanComeFromAFile) {
  const auto file = drive_c.path() / "keys.txt";
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before the program reads it.
  std::ofstream(file) << "{Enter}\n4{Enter}\n";
  const auto result = run({"--keys-file", file.string()});
  EXPECT_EQ(result.status, 0) << result.err;
}

struct BadCommandLine {
  std::vector<std::string> arguments;
  std::string message_part;
};

// The arguments go in as they stand, without the fixture's run, which would put --display headless
// ahead of them and change cases such as the one with an unknown option alone.
TEST(ScriptedRunCommandLine, BadCommandLinesGetOneLineAndStatus2) {
  const std::vector<BadCommandLine> cases = {
      {{"--frobnicate"}, "unknown option"},
      {{"--display", "vga"}, "unknown display"},
      {{"--display", "headless"}, "needs a key script"},
      {{"--display", "headless", "--keys", "{Bogus}"}, "unknown key name {Bogus}"},
      {{"--display", "headless", "--keys", "{#256}"}, "{#256}"},
      {{"--display", "headless", "--keys", "\xE2\x82\xAC"}, "no code page 437"},
      {{"--display", "headless", "--keys", "{Enter"}, "without its '}'"},
      {{"--display", "headless", "--keys", "4", "--keys", "4"}, "once"},
      {{"--display", "headless", "--keys-file", "/nonexistent/keys"}, "cannot read the key file"},
      {{"--display", "headless", "--keys", "4", "--snapshots", "/dev/null"}, "snapshot"},
      {{"--display", "headless", "--keys", "4", "--snapshots", "/nonexistent/shots/"},
       "--snapshots cannot write /nonexistent/shots/: the directory /nonexistent does not exist"},
      {{"--display", "headless", "--keys"}, "needs a value"},
      {{"--version=2"}, "takes no value"},
  };
  for (const BadCommandLine& bad : cases) {
    const auto result = run_executable(QN_EXECUTABLE, bad.arguments);
    EXPECT_EQ(result.status, 2) << bad.message_part;
    EXPECT_NE(result.err.find(bad.message_part), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
}

// The snapshot directory is made where it goes into one that exists, as an output file is.
TEST(ScriptedRunCommandLine, AMissingSnapshotDirectoryIsMade) {
  TemporaryDirectory scratch;
  const auto result = run_executable(QN_EXECUTABLE, {"--display", "headless", "--keys", "{Enter}4{Enter}",
                                                     "--snapshots", (scratch.path() / "shots/").string()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(std::filesystem::exists(scratch.path() / "shots" / "0001.json"));
}

TEST(ScriptedRunCommandLine, TerminalDisplayWithoutATerminalPointsAtHeadless) {
  const auto result = run_executable(QN_EXECUTABLE, {"--keys", "4"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("--display headless"), std::string::npos) << result.err;
}

TEST(ScriptedRunCommandLine, WindowDisplayWithoutADisplayPointsAtTheOthers) {
  // All three variables are emptied so that the test gives the same result on a desktop.
  // SDL_VIDEODRIVER matters too, as it could name a driver that needs no display.
  const auto result = run_executable(QN_EXECUTABLE, {"--display", "window", "--keys", "4"},
                                     {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("cannot open a window"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("--display headless"), std::string::npos) << result.err;
}

TEST(ScriptedRunCommandLine, HelpNamesTheDriveInUseAndTheExitStatuses) {
  const auto result = run_executable(QN_EXECUTABLE, {"--help"}, {{"QUARNELIS_DRIVE_C", "/srv/dos/c"}});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("Drive C: in use now: /srv/dos/c"), std::string::npos) << result.out;
  // The spaces around each number keep it from matching inside a longer one: "  0 " is not found
  // in "  70 " or "  130 ".
  for (const char* status : {"  0 ", "  1 ", "  2 ", "  3 ", "  4 ", "  70 ", "  130 "}) {
    EXPECT_NE(result.out.find(status), std::string::npos) << status;
  }
  EXPECT_NE(result.out.find("QUARNELIS_GRAPHICS  pixels or symbols"), std::string::npos) << result.out;
  const auto version = run_executable(QN_EXECUTABLE, {"--version"});
  EXPECT_EQ(version.status, 0);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(version.out.rfind("quarnelis ", 0), 0u);
}

}  // namespace
}  // namespace qn
