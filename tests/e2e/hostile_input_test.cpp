// Input meant to hurt the program, given to the real executable: each case
// gets its clear answer (the status and the message), and nothing but the
// program's own files (its snapshots, the table it creates) changes on disk.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_executable.h"
#include "support/temporary_directory.h"

namespace qn {
namespace {

namespace fs = std::filesystem;
using testing::run_executable;
using testing::TemporaryDirectory;

// Every entry under `root`: its kind and what it holds (a link's target, a
// small file's content, a large file's size and time).
std::map<std::string, std::string> tree(const fs::path& root) {
  std::map<std::string, std::string> entries;
  // The iterator does not go into linked directories by default, so a link is recorded as an entry
  // and what lies behind it is not listed.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = fs::relative(it->path(), root).string();
    // The status of the entry itself, not of a link's target: otherwise a planted link would be
    // recorded as the file it points to.
    const fs::file_status status = it->symlink_status();
    if (fs::is_symlink(status)) {
      entries[name] = "link to " + fs::read_symlink(it->path()).string();
    } else if (fs::is_regular_file(status)) {
      struct stat info {};
      ::stat(it->path().c_str(), &info);
      // The limit is 2 MiB. A key file of 1,048,577 bytes is still compared by content, while the
      // sparse table, far too large to read, is told by its size and its time down to the
      // nanosecond.
      if (info.st_size > (1 << 21)) {
        entries[name] = "large file of " + std::to_string(info.st_size) + " bytes, modified " +
                        std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
      } else {
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        entries[name] = "file: " + content.str();
      }
    } else {
      // A FIFO or socket is only noted, never opened: opening a FIFO to read would wait for a
      // writer.
      entries[name] = fs::is_directory(status) ? "directory" : "special file";
    }
  }
  return entries;
}

// The program's own files: snapshots in shots/ and the table it creates.
bool program_file(const std::string& name) {
  static const std::regex own(R"(shots(/\d{4}\.(png|json))?|c/KALDORIN/POTARRAY\.DAT)");
  // The whole name has to match: shots/0001.png does, but shots/.0001.png.7.tmp does not, so the
  // links planted under such names are compared before and after.
  return std::regex_match(name, own);
}

struct Sandbox {
  TemporaryDirectory root;
  fs::path c() const { return root.path() / "c"; }
  fs::path shots() const { return root.path() / "shots"; }
  fs::path victim() const { return root.path() / "victim.txt"; }
  fs::path file(const std::string& name) const { return root.path() / name; }
};

constexpr const char* quit = "{Enter}4{Enter}";
constexpr const char* adjustable_then_quit = "{Enter}3{Enter}9{Enter}2{Enter}{Enter}4{Enter}";

// One row of the test. `prepare` sets up the sandbox before its state is recorded, and `arguments`
// builds the command line from the same sandbox, since its paths are known only at run time.
// Arguments that start with /bin/sh name the shell as the program to run, and the shell then
// starts the executable.
struct HostileCase {
  const char* name;
  std::function<void(const Sandbox&)> prepare;
  std::function<std::vector<std::string>(const Sandbox&)> arguments;
  int status;
  std::string message;  // a part of standard error; empty: standard error stays empty
};

std::vector<std::string> headless(const Sandbox& box, std::vector<std::string> more) {
  std::vector<std::string> arguments = {"--display", "headless", "--drive-c", box.c().string()};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// The stream is a temporary, so the file is written out and closed when the statement ends, before
// the program can read it.
void write_file(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

TEST(HostileInput, EachGetsItsAnswerAndLeavesEverythingElseAlone) {
  const HostileCase cases[] = {
      {"a key file that never ends", [](const Sandbox&) {},
       [](const Sandbox& box) {
         return headless(box, {"--keys-file", "/dev/zero"});
       },
       2, "cannot read the key file /dev/zero: it is not a regular file or a pipe"},
      {"a key file one byte over the limit",
       [](const Sandbox& box) { write_file(box.file("keys"), std::string(1024 * 1024 + 1, '\n')); },
       [](const Sandbox& box) {
         return headless(box, {"--keys-file", box.file("keys").string()});
       },
       2, "it is larger than 1024 KiB"},
      {"a key file right at the limit is read",
       [](const Sandbox& box) {
         const std::string keys = quit;
         // The padding comes first and the keys last, 1,048,576 bytes together, so a reader that
         // stopped short would miss the keys that end the run.
         write_file(box.file("keys"), std::string(1024 * 1024 - keys.size(), '\n') + keys);
       },
       [](const Sandbox& box) {
         return headless(box, {"--keys-file", box.file("keys").string()});
       },
       0, ""},
      {"a key file that is a socket",
       [](const Sandbox& box) {
         const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const std::string path = box.file("keys").string();
         // sun_path is a small fixed array and strcpy checks no length, so a temporary path that
         // is too long has to end the preparation here.
         ASSERT_LT(path.size(), sizeof address.sun_path);
         std::strcpy(address.sun_path, path.c_str());
         // bind makes the entry on disk, and it stays there after the socket is closed.
         ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(listener);
       },
       [](const Sandbox& box) {
         return headless(box, {"--keys-file", box.file("keys").string()});
       },
       2, "it is not a regular file or a pipe"},
      {"a pipe of keys that ends is read", [](const Sandbox&) {},
       [](const Sandbox& box) {
         // After -c and the script, the shell takes the next words as $0 and $1: the executable
         // and drive C:. That keeps their paths out of the script's text, where they would need
         // quoting.
         return std::vector<std::string>{"/bin/sh", "-c",
                                         "printf '{Enter}4{Enter}' | exec \"$0\" --display headless --drive-c \"$1\" "
                                         "--keys-file /dev/stdin",
                                         QN_EXECUTABLE, box.c().string()};
       },
       0, ""},
      {"an endless pipe of keys", [](const Sandbox&) {},
       [](const Sandbox& box) {
         return std::vector<std::string>{"/bin/sh", "-c",
                                         "yes | exec \"$0\" --display headless --drive-c \"$1\" --keys-file /dev/stdin",
                                         QN_EXECUTABLE, box.c().string()};
       },
       2, "cannot read the key file /dev/stdin: it is larger than 1024 KiB"},
      {"links planted where the snapshots and their temporaries go",
       [](const Sandbox& box) {
         fs::create_directories(box.shots());
         for (const char* name : {"0001.png", "0001.json", "0002.png", "0002.json", "0003.json"}) {
           fs::create_symlink(box.victim(), box.shots() / name);
         }
         // The temporary names of old were the file's name and a process number.
         for (int pid = 1; pid < 400; ++pid) {
           fs::create_symlink(box.victim(), box.shots() / (".0001.png." + std::to_string(pid) + ".tmp"));
         }
       },
       [](const Sandbox& box) {
         return headless(box, {"--keys", quit, "--snapshots", box.shots().string()});
       },
       0, ""},
      {"a snapshot name taken by a FIFO",
       [](const Sandbox& box) {
         fs::create_directories(box.shots());
         // Opening a FIFO to write normally waits until something reads it, so a program that did
         // not look at the kind of file first could hang here.
         ASSERT_EQ(::mkfifo((box.shots() / "0002.png").c_str(), 0644), 0);
       },
       [](const Sandbox& box) {
         return headless(box, {"--keys", quit, "--snapshots", box.shots().string()});
       },
       4, "0002.png: it is not a regular file"},
      {"a sparse table of 8 TiB is searched at once",
       [](const Sandbox& box) {
         fs::create_directories(box.c() / "KALDORIN");
         const fs::path table = box.c() / "KALDORIN" / "POTARRAY.DAT";
         write_file(table, "");
         std::error_code failure;
         // Growing an empty file leaves a hole, which takes up almost no disk space where sparse
         // files are supported. The fallback below is 64 GiB.
         fs::resize_file(table, std::uintmax_t{8} << 40, failure);
         if (failure) fs::resize_file(table, std::uintmax_t{1} << 36);  // a file system with a smaller limit
       },
       [](const Sandbox& box) {
         return headless(box, {"--keys", adjustable_then_quit});
       },
       0, ""},
      {"a key file named to clear the screen and set the window's title", [](const Sandbox&) {},
       [](const Sandbox& box) {
         // ESC, BEL and ESC are each expected as one question mark in the message, hence the two
         // together before [2J.
         return headless(box, {"--keys-file", box.file("\x1b]0;owned\x07\x1b[2J").string()});
       },
       2, "/?]0;owned??[2J: "},
      {"--help into a full disk", [](const Sandbox&) {},
       [](const Sandbox&) {
         // Every write to /dev/full fails for want of space. The shell is there for the
         // redirection, and exec makes the program's status its own.
         return std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" --help >/dev/full", QN_EXECUTABLE};
       },
       8, "cannot write the help text: No space left on device"},
      {"--version into a full disk", [](const Sandbox&) {},
       [](const Sandbox&) {
         return std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" --version >/dev/full", QN_EXECUTABLE};
       },
       8, "cannot write the version: No space left on device"},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    fs::create_directories(box.c() / "KALDORIN");
    write_file(box.victim(), "precious");
    c.prepare(box);
    // Taken after the preparation, so planted links and files belong to the expected state.
    const auto before = tree(box.root.path());

    std::vector<std::string> arguments = c.arguments(box);
    std::string program = QN_EXECUTABLE;
    // run_executable takes the program apart from its arguments, so the shell's name moves off the
    // front of the list, and what is left starts with -c.
    if (arguments.front() == "/bin/sh") {
      program = arguments.front();
      arguments.erase(arguments.begin());
    }
    const auto started = std::chrono::steady_clock::now();
    const auto result = run_executable(program, arguments, {{"QUARNELIS_DRIVE_C", ""}});
    const auto took = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(result.status, c.status) << result.err;
    // An empty message would be found in any text, so it needs a check of its own.
    if (c.message.empty()) {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_EQ(result.err.rfind("quarnelis: ", 0), 0u) << result.err;
      EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
      // Whatever a message names, nothing in it reaches the terminal as a control.
      const auto control = [](char byte) {
        // Where char is signed, a UTF-8 byte such as 0xCE is negative and would count as below
        // 0x20 without the cast.
        return byte != '\n' && (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7f);
      };
      EXPECT_EQ(std::count_if(result.err.begin(), result.err.end(), control), 0) << result.err;
    }
    EXPECT_LT(took, std::chrono::seconds(10));

    // The map comes in by value, so `before` itself is left whole while the program's own files
    // are taken out of the copy.
    const auto others = [](std::map<std::string, std::string> entries) {
      std::erase_if(entries, [](const auto& entry) { return program_file(entry.first); });
      return entries;
    };
    EXPECT_EQ(others(tree(box.root.path())), others(before));
    EXPECT_EQ(tree(box.root.path())["victim.txt"], "file: precious");
    // What the program wrote in place of a planted link is a file of its own.
    if (fs::exists(box.shots())) {
      // The comparison above leaves out the program's own names, so a planted link still standing
      // at 0001.png would go unnoticed without this loop.
      for (const auto& entry : fs::directory_iterator(box.shots())) {
        if (program_file("shots/" + entry.path().filename().string()) && fs::is_symlink(entry.symlink_status())) {
          ADD_FAILURE() << entry.path() << " is still a link";
        }
      }
    }
  }
}

}  // namespace
}  // namespace qn
