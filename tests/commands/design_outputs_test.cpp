// Where quarnelis design puts its picture, netlist and report: through the
// user's links, into pipes and devices as they are, never two onto one file,
// all or none of the files, nothing left behind by a signal, and a closed
// standard output said with its status.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "commands/design_command_fixture.h"
#include "support/temporary_directory.h"

namespace qn {
namespace {

namespace fs = std::filesystem;
using testing::file_text;

const std::vector<std::string> twelve_volt = {"positive", "--vout", "12", "--iload", "0.5"};

std::vector<std::string> with(std::vector<std::string> arguments, const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

bool is_png(const std::string& bytes) { return bytes.starts_with("\x89PNG\r\n\x1a\n"); }
bool is_netlist(const std::string& bytes) { return bytes.starts_with("* Quarnelis: "); }

// Every entry under `root`: a link's target, "fifo", "socket" or the file's bytes.
std::map<std::string, std::string> tree(const fs::path& root) {
  std::map<std::string, std::string> entries;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().lexically_relative(root).string();
    const fs::file_status status = it->symlink_status();
    if (fs::is_symlink(status)) {
      entries[name] = "link to " + fs::read_symlink(it->path()).string();
    } else if (fs::is_fifo(status)) {
      entries[name] = "fifo";
    } else if (fs::is_socket(status)) {
      entries[name] = "socket";
    } else if (fs::is_regular_file(status)) {
      entries[name] = file_text(it->path());
    } else {
      entries[name] = "directory";
    }
  }
  return entries;
}

void make_socket(const fs::path& path) {
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(listener);
}

class DesignOutputs : public testing::DesignCommandRun {
 protected:
  // The program started with standard output on `out` (closed here once it
  // is the child's) and the ending signals at their defaults, as a shell
  // starts it in the foreground.
  pid_t start(std::vector<std::string> arguments, int out) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      const int in = ::open("/dev/null", O_RDONLY);
      const int err = ::open(err_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(err, 2);
      for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(signal_number, SIG_DFL);
      ::setenv("QUARNELIS_DRIVE_C", drive.path().c_str(), 1);
      ::setenv("NO_COLOR", "1", 1);
      std::vector<char*> argv = {const_cast<char*>(QN_EXECUTABLE)};
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      ::execv(QN_EXECUTABLE, argv.data());
      ::_exit(127);
    }
    ::close(out);
    return child;
  }

  // `quarnelis design` run from `directory`, where relative names start.
  testing::RunResult design_in(const fs::path& directory, const std::vector<std::string>& arguments) {
    std::vector<std::string> shell = {"-c", "cd \"$0\" && exec \"$@\"", directory.string(), QN_EXECUTABLE, "design"};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    return testing::run_executable("/bin/sh", shell, {{"QUARNELIS_DRIVE_C", drive.path().string()}, {"NO_COLOR", "1"}});
  }

  // The exit status, or 128 + the signal that ended it.
  static int wait_for(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  fs::path err_path() const { return scratch.path() / "stderr"; }

  testing::TemporaryDirectory scratch;  // the files the cases write
};

TEST_F(DesignOutputs, AUsersLinkIsWrittenThroughAndStaysALink) {
  testing::TemporaryDirectory elsewhere;
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::function<void()> prepare;
    std::map<std::string, std::string> elsewhere_after;  // "PNG" or "netlist" for the program's files
  };
  const fs::path here = scratch.path();
  const Case cases[] = {
      {"a picture through a link to a file",
       {"--picture", (here / "stage.png").string()},
       [&] {
         std::ofstream(elsewhere.path() / "kept.png") << "old";
         fs::create_symlink(elsewhere.path() / "kept.png", here / "stage.png");
       },
       {{"kept.png", "PNG"}}},
      {"a netlist through a relative link to nothing: the file is made where it points",
       {"--spice", (here / "stage.cir").string()},
       [&] { fs::create_symlink(fs::relative(elsewhere.path(), here) / "made.cir", here / "stage.cir"); },
       {{"made.cir", "netlist"}}},
      {"both through links, one to a link",
       {"--picture", (here / "stage.png").string(), "--spice", (here / "stage.cir").string()},
       [&] {
         fs::create_symlink("made.png", elsewhere.path() / "hop.png");
         fs::create_symlink(elsewhere.path() / "hop.png", here / "stage.png");
         fs::create_symlink(elsewhere.path() / "made.cir", here / "stage.cir");
       },
       {{"hop.png", "link to made.png"}, {"made.png", "PNG"}, {"made.cir", "netlist"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(here)) fs::remove(entry.path());
    for (const auto& entry : fs::directory_iterator(elsewhere.path())) fs::remove(entry.path());
    c.prepare();
    auto links_before = tree(here);
    const auto result = design(with(twelve_volt, c.options));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(tree(here), links_before) << "the links are as they were";
    auto after = tree(elsewhere.path());
    for (auto& [name, bytes] : after) {
      if (is_png(bytes)) bytes = "PNG";
      if (is_netlist(bytes)) bytes = "netlist";
    }
    EXPECT_EQ(after, c.elsewhere_after);
  }
}

// As root, --picture /dev/stdout once replaced the system's link with a PNG.
TEST_F(DesignOutputs, APipeOrDeviceIsWrittenAsItIsNeverReplaced) {
  const fs::path fifo = scratch.path() / "netlist.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink(fifo, scratch.path() / "stage.cir");
  std::string received;
  std::thread reader([&] { received = file_text(fifo); });
  const auto piped = design(with(twelve_volt, {"--spice", (scratch.path() / "stage.cir").string()}));
  reader.join();
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_TRUE(is_netlist(received)) << received.substr(0, 100);
  EXPECT_TRUE(piped.out.starts_with("Fixed positive regulator, 12 V, 0.5 A\n")) << piped.out;
  EXPECT_TRUE(fs::is_fifo(fifo));

  // A link to standard output: the report goes there, so the picture cannot.
  const fs::path to_standard_output = scratch.path() / "so.png";
  fs::create_symlink("/proc/self/fd/1", to_standard_output);
  const auto refused = design(with(twelve_volt, {"--picture", to_standard_output.string()}));
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("--picture names standard output, where the report goes"), std::string::npos)
      << refused.err;
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(fs::read_symlink(to_standard_output), "/proc/self/fd/1");

  // What is neither a file, a pipe nor a terminal is refused before any work.
  make_socket(scratch.path() / "socket");
  for (const char* option : {"--picture", "--spice"}) {
    const auto socket = design(with(twelve_volt, {option, (scratch.path() / "socket").string()}));
    EXPECT_EQ(socket.status, 2);
    EXPECT_NE(socket.err.find(std::string(option) + " cannot write " + (scratch.path() / "socket").string() +
                              ": it is a socket"),
              std::string::npos)
        << socket.err;
  }
}

// A picture's file is named for what it holds; "-" is no name for it, as
// standard output takes the report. A missing directory is said, not made.
TEST_F(DesignOutputs, APictureIsAPngFileInADirectoryThatExists) {
  struct Case {
    std::string picture;
    std::string message;
  };
  const Case cases[] = {
      {"out.gif", "--picture 'out.gif' is not accepted: give a file name ending in .png"},
      {"picture", "--picture 'picture' is not accepted: give a file name ending in .png"},
      {"out.png.txt", "--picture 'out.png.txt' is not accepted: give a file name ending in .png"},
      {"-", "--picture - is not accepted: standard output takes the report; give a file name ending in .png"},
      {"missing/out.png", "--picture cannot write missing/out.png: the directory missing does not exist"},
  };
  for (const Case& c : cases) {
    const auto result = design_in(scratch.path(), with(twelve_volt, {"--picture", c.picture}));
    EXPECT_EQ(result.status, 2) << c.picture;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "") << c.picture;
    EXPECT_TRUE(fs::is_empty(scratch.path())) << c.picture;
  }
}

// The temporary name is longer than the file's; a name the directory takes is written all the same.
TEST_F(DesignOutputs, TheLongestNameIsWritten) {
  const std::size_t longest = static_cast<std::size_t>(::pathconf(scratch.path().c_str(), _PC_NAME_MAX));
  const fs::path picture = scratch.path() / (std::string(longest - 4, 'p') + ".png");
  const fs::path netlist = scratch.path() / (std::string(longest - 4, 's') + ".cir");
  const auto result = design(with(twelve_volt, {"--picture", picture.string(), "--spice", netlist.string()}));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(is_png(file_text(picture)));
  EXPECT_TRUE(is_netlist(file_text(netlist)));
  EXPECT_EQ(tree(scratch.path()).size(), 2u);
}

TEST_F(DesignOutputs, TwoOutputsOnOneFileAreRefusedBeforeAnyWork) {
  const fs::path here = scratch.path();
  std::ofstream(here / "a.png") << "old";
  fs::create_directory(here / "sub");
  fs::create_symlink(here / "a.png", here / "link.png");
  fs::create_hard_link(here / "a.png", here / "hard.png");
  fs::create_symlink(here / "made.png", here / "dangling.png");
  // Links of the test's own stand for /dev/stdout and /dev/null, so that no
  // fault can ever replace the system's.
  fs::create_symlink("/proc/self/fd/1", here / "standard-output");
  fs::create_symlink("/dev/null", here / "null");
  fs::create_symlink("/dev/null", here / "null-too");
  struct Case {
    std::vector<std::string> options;
    const char* message;
  };
  const std::string a = (here / "a.png").string();
  const Case cases[] = {
      {{"--picture", "a.png", "--spice", "./a.png"}, "--spice and --picture name the same file"},
      {{"--picture", a, "--spice", (here / "sub" / ".." / "a.png").string()}, "the same file"},
      {{"--picture", (here / "link.png").string(), "--spice", a}, "the same file"},
      {{"--picture", (here / "hard.png").string(), "--spice", a}, "the same file"},
      {{"--picture", (here / "dangling.png").string(), "--spice", (here / "made.png").string()}, "the same file"},
      {{"--picture", (here / "new.png").string(), "--spice", (here / "sub" / ".." / "new.png").string()},
       "the same file"},
      {{"--spice", "standard-output"}, "--spice names standard output, where the report goes: --spice - writes"},
      {{"--picture", "standard-output", "--spice", "-"}, "--picture names standard output, where the netlist goes"},
  };
  const auto before = tree(here);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[1] + " " + c.options.back());
    const auto result = design_in(here, with(twelve_volt, c.options));
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(tree(here), before);
  }
  // The null device takes any number of outputs.
  const auto discarded = design_in(here, with(twelve_volt, {"--picture", "null", "--spice", "null-too"}));
  EXPECT_EQ(discarded.status, 0) << discarded.err;
  EXPECT_EQ(tree(here), before);
}

// Neither file is left in place when the other cannot be written.
TEST_F(DesignOutputs, WhenOneOutputCannotBeWrittenNoneIs) {
  const fs::path picture = scratch.path() / "stage.png";
  const fs::path netlist = scratch.path() / "stage.cir";
  const fs::path full = scratch.path() / "full";  // the test's own link, so that no fault replaces /dev/full
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::string message;
  };
  const Case cases[] = {
      {"the netlist into a full device",
       {"--picture", picture.string(), "--spice", full.string()},
       "cannot write " + full.string() + ": No space left on device"},
      {"the picture into a full device",
       {"--picture", full.string(), "--spice", netlist.string()},
       "cannot write the picture " + full.string() + ": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool old_files : {false, true}) {
      for (const auto& entry : fs::directory_iterator(scratch.path())) fs::remove(entry.path());
      fs::create_symlink("/dev/full", full);
      if (old_files) {
        std::ofstream(picture) << "old picture";
        std::ofstream(netlist) << "old netlist";
      }
      const auto before = tree(scratch.path());
      const auto result = design(with(twelve_volt, c.options));
      EXPECT_EQ(result.status, 4);
      EXPECT_TRUE(result.err.starts_with("quarnelis design: " + c.message)) << result.err;
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(tree(scratch.path()), before);
    }
  }
}

// A netlist into a FIFO nobody reads yet holds the command with the picture
// complete beside its name: the moment a signal would have left it there.
TEST_F(DesignOutputs, AnEndingSignalWhileWritingLeavesNoTemporary) {
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    const fs::path work = scratch.path() / "work";
    fs::remove_all(work);
    fs::create_directory(work);
    const fs::path fifo = work / "stage.cir";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(work / "stage.png") << "old";
    const pid_t child = start(
        with(with({"design"}, twelve_volt), {"--picture", (work / "stage.png").string(), "--spice", fifo.string()}),
        ::open("/dev/null", O_WRONLY));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool temporary_seen = false;
    int ended = 0;
    while (!temporary_seen && std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(child, &ended, WNOHANG) == child) break;
      for (const auto& entry : fs::directory_iterator(work)) {
        temporary_seen = temporary_seen || entry.path().filename().string().starts_with(".stage.png.");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(temporary_seen) << "ended with " << ended << ": " << file_text(err_path());
    ::kill(child, signal_number);
    EXPECT_EQ(wait_for(child), 128 + signal_number) << file_text(err_path());
    EXPECT_EQ(tree(work), (std::map<std::string, std::string>{{"stage.cir", "fifo"}, {"stage.png", "old"}}));
  }
}

// The documentation promises status 8 when standard output cannot be written;
// a reader that has gone once ended the commands silently by SIGPIPE.
TEST_F(DesignOutputs, AStandardOutputWhoseReaderHasGoneIsStatus8) {
  struct Case {
    std::vector<std::string> arguments;  // after "quarnelis"
    std::string says;
  };
  const std::string command_says = ": cannot write to standard output\n";
  const Case cases[] = {
      {with({"design"}, twelve_volt), "quarnelis design" + command_says},
      {with(with({"design"}, twelve_volt), {"--format", "json"}), "quarnelis design" + command_says},
      {with(with({"design"}, twelve_volt), {"--spice", "-"}), "quarnelis design" + command_says},
      {{"design", "--help"}, "quarnelis design" + command_says},
      {{"table", "show", "--pot-table", QN_TABLE_FILE}, "quarnelis table" + command_says},
      {{"table", "--help"}, "quarnelis table" + command_says},
      {{"--help"}, "quarnelis: cannot write the help text: Broken pipe\n"},
      {{"--version"}, "quarnelis: cannot write the version: Broken pipe\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + (c.arguments.size() > 1 ? " " + c.arguments[1] : std::string()));
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    ::close(pipe_ends[0]);  // nobody will read
    const pid_t child = start(c.arguments, pipe_ends[1]);
    EXPECT_EQ(wait_for(child), 8);
    EXPECT_EQ(file_text(err_path()), c.says);
  }
}

}  // namespace
}  // namespace qn
