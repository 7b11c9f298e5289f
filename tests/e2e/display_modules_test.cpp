// The displays are modules the program loads only when they are chosen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_executable.h"
#include "support/temporary_directory.h"

namespace qn {
namespace {

using testing::run_executable;
using testing::TemporaryDirectory;

// The dynamic loader's own account of every library it opens, on standard error.
const std::map<std::string, std::string> loader_log{{"LD_DEBUG", "libs"}};

// Goes through the loader's log line by line and counts only the lines that report a library's
// initialiser being run, so a path that the loader merely searched or tried is no match. The name
// is compared as a part of the line: "libisal" is found in "calling init: /usr/lib/libisal.so.2",
// whatever the directory or version.
bool loaded(const std::string& log, const std::string& library) {
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("calling init: ") != std::string::npos && line.find(library) != std::string::npos) return true;
  }
  return false;
}

struct Invocation {
  const char* what;
  std::vector<std::string> arguments;
};

TEST(DisplayModules, RunsWithoutADisplayLoadNeitherDisplaysLibraries) {
  const Invocation runs[] = {
      {"version", {"--version"}},
      {"help", {"--help"}},
      {"headless run", {"--display", "headless", "--keys", "{Enter}4{Enter}"}},
      {"design command", {"design", "positive", "--vout", "12", "--iload", "0.5"}},
  };
  for (const Invocation& run : runs) {
    const auto result = run_executable(QN_EXECUTABLE, run.arguments, loader_log);
    // A run that failed early could load few libraries and pass the checks below for the wrong
    // reason, so its status is checked too.
    EXPECT_EQ(result.status, 0) << run.what << ": " << result.err;
    for (const char* library : {"libSDL2", "libchafa", "libglib", "libcairo", "libisal", "quarnelis-window",
                                "quarnelis-terminal", "quarnelis-plot"}) {
      EXPECT_FALSE(loaded(result.err, library)) << run.what << " loaded " << library;
    }
  }
}

// ISA-L, which none of the runs above loads, is loaded to compress a picture.
TEST(DisplayModules, APictureLoadsTheCompressorAsItIsWritten) {
  TemporaryDirectory directory;
  const auto picture = directory.path() / "stage.png";
  const auto result = run_executable(
      QN_EXECUTABLE, {"design", "positive", "--vout", "12", "--iload", "0.5", "--picture", picture.string()},
      loader_log);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(loaded(result.err, "libisal"));
  // file_size throws when the file is missing, so this line also fails the test if no picture was
  // written at all.
  EXPECT_GT(std::filesystem::file_size(picture), 1000u);
}

#if QN_WINDOW_BUILT
TEST(DisplayModules, WindowModuleIsLoadedWhenChosenAndEndsAScriptedRunAsHeadlessDoes) {
  TemporaryDirectory snapshots;
  std::map<std::string, std::string> environment = loader_log;
  // SDL's dummy drivers need no screen and no sound device, so the test can run on a machine
  // without either.
  environment["SDL_VIDEODRIVER"] = "dummy";
  environment["SDL_AUDIODRIVER"] = "dummy";
  // Out of keys at the menu: the end thrown inside the module reaches the
  // program, which takes its end snapshot after the menu's.
  const auto result = run_executable(
      QN_EXECUTABLE, {"--display", "window", "--keys", "", "--snapshots", snapshots.path().string()}, environment);
  EXPECT_EQ(result.status, 3) << result.err;
  EXPECT_TRUE(loaded(result.err, "quarnelis-window.so"));
  EXPECT_TRUE(loaded(result.err, "libSDL2"));
  EXPECT_FALSE(loaded(result.err, "libchafa"));
  EXPECT_TRUE(std::filesystem::exists(snapshots.path() / "0002.json"));

  // The loader writes its log to standard error, where the check below wants nothing at all, so
  // the second run goes without it.
  environment.erase("LD_DEBUG");
  const auto quit = run_executable(QN_EXECUTABLE, {"--display", "window", "--keys", "{Enter}4{Enter}"}, environment);
  EXPECT_EQ(quit.status, 0) << quit.err;
  EXPECT_EQ(quit.err, "");
}
#endif

#if QN_WINDOW_BUILT
TEST(DisplayModules, TheInstalledProgramFindsItsInstalledWindowModule) {
  TemporaryDirectory prefix;
  const auto installed =
      run_executable("/usr/bin/env", {"cmake", "--install", QN_BINARY_DIR, "--prefix", prefix.path().string()});
  ASSERT_EQ(installed.status, 0) << installed.err;
  const auto program = prefix.path() / "bin" / "quarnelis";
  ASSERT_TRUE(std::filesystem::exists(program));
  const auto result = run_executable(program.string(), {"--display", "window", "--keys", "{Enter}4{Enter}"},
                                     {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
  // Status 0 stands for the module being found: the next test expects status 2 from a program that
  // lacks it.
  EXPECT_EQ(result.status, 0) << result.err;
}
#endif

TEST(DisplayModules, AProgramWithoutItsModulesNamesTheMissingDisplay) {
  TemporaryDirectory alone;
  const auto program = alone.path() / "quarnelis";
  // copy_file takes the file's permissions along, so the copy can be started; the modules stay
  // behind, and the directory holds the program alone.
  std::filesystem::copy_file(QN_EXECUTABLE, program);
  struct Missing {
    const char* display;
    bool built;  // else the build itself says it has no such display
    const char* module;
  };
  // The two macros serve here as values, not just in #if, so a build must define each of them even
  // when it leaves the display out.
  for (const Missing& missing : {Missing{"window", QN_WINDOW_BUILT, "quarnelis-window.so"},
                                 Missing{"terminal", QN_TERMINAL_BUILT, "quarnelis-terminal.so"}}) {
    const auto result = run_executable(program.string(), {"--display", missing.display, "--keys", "{Enter}4{Enter}"},
                                       {{"SDL_VIDEODRIVER", "dummy"}});
    EXPECT_EQ(result.status, 2) << missing.display;
    if (missing.built) {
      EXPECT_NE(result.err.find("not installed"), std::string::npos) << result.err;
      EXPECT_NE(result.err.find(missing.module), std::string::npos) << result.err;
    } else {
      EXPECT_NE(result.err.find(std::string("has no ") + missing.display + " display"), std::string::npos)
          << result.err;
    }
    EXPECT_NE(result.err.find("--display headless"), std::string::npos) << result.err;
    // One line end means one line of message. The loader's log is left out of the environment
    // above, as its lines would be counted too.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
  const auto headless = run_executable(program.string(), {"--display", "headless", "--keys", "{Enter}4{Enter}"});
  EXPECT_EQ(headless.status, 0) << headless.err;

  // Without the plot module the design is reported, and the plot named as
  // not written, with nothing left where it would have gone.
  const auto plot = alone.path() / "supply.svg";
  const auto design = run_executable(program.string(),
                                     {"design", "positive", "--vout", "12", "--iload", "0.5", "--plot", plot.string()});
  EXPECT_EQ(design.status, 4) << design.err;
  // lexically_normal works on the text alone, so the directory need not exist: "/tmp/a" joined
  // with "../lib/m" would be expected as "/tmp/lib/m" in the message.
  EXPECT_EQ(design.err, "quarnelis design: cannot draw the plot (no quarnelis-plot.so beside the program or in " +
                            (alone.path() / QN_MODULE_DIR_FROM_PROGRAM).lexically_normal().string() + ")\n");
  EXPECT_FALSE(std::filesystem::exists(plot));
}

}  // namespace
}  // namespace qn
