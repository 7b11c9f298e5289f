/*
 * Runs the atomic file writer against real directories, links, FIFOs, sockets, devices, resource
 * limits and signals, and judges each outcome by what is left on disk. Most tests share one
 * pattern: fill a fresh temporary directory, write through write_file_atomically or
 * write_files_together, then compare a full listing, so a leftover temporary shows up as an extra
 * entry. Writer callbacks look at the open file in mid-write, while the target still has its old
 * content. Tests that need a file size limit or a deadly signal do the write in a forked child,
 * which reports back through its exit status.
 */
#include "base/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/temporary_directory.h"

namespace qn {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, the same as an empty file. On a FIFO this
// waits for a writer to open it and then reads until the writer closes its end.
std::string content_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every entry of a directory: name to "link -> target", "fifo", "socket" or the file's content.
std::map<std::string, std::string> listing(const fs::path& directory) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    // The link test comes first because is_fifo and is_socket follow links: a link to a FIFO would
    // otherwise be listed as "fifo", and the tests could not see whether the link itself survived.
    if (entry.is_symlink()) {
      entries[name] = "link -> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_fifo()) {
      entries[name] = "fifo";
    } else if (entry.is_socket()) {
      entries[name] = "socket";
    } else {
      entries[name] = content_of(entry.path());
    }
  }
  return entries;
}

// The name the open file is known by, as the kernel says.
fs::path name_of(std::FILE* file) { return fs::read_symlink("/proc/self/fd/" + std::to_string(::fileno(file))); }

// One thing planted before a write to out.png, and the state both directories must have
// afterwards. The two nullptr fields are independent: a successful write through a link leaves
// out.png as planted and also has no refusal.
struct PlantedCase {
  const char* name;
  LinkAtName links;
  // Plants something at or beside out.png; `elsewhere` holds victim.txt.
  std::function<void(const fs::path& directory, const fs::path& elsewhere)> plant;
  const char* out_png_after;  // nullptr: as it was planted
  // The whole listing of the other directory, not just the victim, so a file made there by mistake
  // fails the case too.
  std::map<std::string, std::string> elsewhere_after;
  const char* refusal;  // nullptr: written
};

TEST(AtomicFile, ANameIsFollowedOrReplacedAsItsKindSays) {
  // The returned lambda runs later, from the case table, so it keeps its own copy of the target
  // pointer; a reference to the parameter would dangle by then.
  const auto link_out_to = [](const char* target) {
    return [target](const fs::path& directory, const fs::path& elsewhere) {
      fs::create_symlink(elsewhere / target, directory / "out.png");
    };
  };
  const PlantedCase cases[] = {
      {"a link at a name a temporary might take",
       LinkAtName::followed,
       [](const fs::path& directory, const fs::path& elsewhere) {
         // The name is built from the process id, so it can be known in advance. Writing through
         // this link would change victim.txt; the case expects the victim untouched, the link
         // still there and out.png created beside it.
         fs::create_symlink(elsewhere / "victim.txt", directory / (".out.png." + std::to_string(::getpid()) + ".tmp"));
       },
       "new content",
       {{"victim.txt", "precious"}},
       nullptr},
      {"the user's link to a file: the file is written, the link stays",
       LinkAtName::followed,
       link_out_to("victim.txt"),
       nullptr,
       {{"victim.txt", "new content"}},
       nullptr},
      {"the user's link through another link, relative",
       LinkAtName::followed,
       [](const fs::path& directory, const fs::path& elsewhere) {
         // The inner link is relative, so it has to be resolved from the directory that holds hop.
         // Resolved from the directory of out.png, it would name a victim.txt that is not there.
         fs::create_symlink("victim.txt", elsewhere / "hop");
         fs::create_symlink(elsewhere / "hop", directory / "out.png");
       },
       nullptr,
       {{"hop", "link -> victim.txt"}, {"victim.txt", "new content"}},
       nullptr},
      {"the user's link to nothing: the file is made where it points",
       LinkAtName::followed,
       link_out_to("made.png"),
       nullptr,
       {{"victim.txt", "precious"}, {"made.png", "new content"}},
       nullptr},
      {"the user's link into a missing directory",
       LinkAtName::followed,
       link_out_to("missing/made.png"),
       nullptr,
       {{"victim.txt", "precious"}},
       "does not exist"},
      {"the user's link to a directory",
       LinkAtName::followed,
       link_out_to(""),
       nullptr,
       {{"victim.txt", "precious"}},
       "it is a directory"},
      {"the user's link to a socket",
       LinkAtName::followed,
       [](const fs::path& directory, const fs::path&) {
         const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const std::string path = (directory / "socket").string();
         // strcpy checks no bounds and sun_path is a fixed array, so the path must be strictly
         // shorter to leave room for the terminating zero.
         ASSERT_LT(path.size(), sizeof address.sun_path);
         std::strcpy(address.sun_path, path.c_str());
         // Binding creates the socket's entry in the directory, and that entry outlives the
         // descriptor, so the listener can be closed at once.
         ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(listener);
         fs::create_symlink(directory / "socket", directory / "out.png");
       },
       nullptr,
       {{"victim.txt", "precious"}},
       "it is a socket"},
      {"a link planted at the program's own name is replaced",
       LinkAtName::replaced,
       link_out_to("victim.txt"),
       "new content",
       {{"victim.txt", "precious"}},
       nullptr},
      {"a link to nothing at the program's own name is replaced",
       LinkAtName::replaced,
       link_out_to("made.png"),
       "new content",
       {{"victim.txt", "precious"}},
       nullptr},
      {"a FIFO at the program's own name is refused",
       LinkAtName::replaced,
       [](const fs::path& directory, const fs::path&) {
         // No reader ever opens this FIFO, so a plain blocking open for writing would hang the
         // test instead of failing it.
         ASSERT_EQ(::mkfifo((directory / "out.png").c_str(), 0600), 0);
       },
       nullptr,
       {{"victim.txt", "precious"}},
       "not a regular file"},
      {"a directory at the program's own name is refused",
       LinkAtName::replaced,
       [](const fs::path& directory, const fs::path&) { fs::create_directory(directory / "out.png"); },
       nullptr,
       {{"victim.txt", "precious"}},
       "it is a directory"},
  };
  for (const PlantedCase& planted : cases) {
    SCOPED_TRACE(planted.name);
    testing::TemporaryDirectory directory;
    testing::TemporaryDirectory elsewhere;
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything reads it.
    std::ofstream(elsewhere.path() / "victim.txt") << "precious";
    planted.plant(directory.path(), elsewhere.path());
    // Taken after planting and before the write, so the planted entries belong to the expected
    // result. Only out.png is then overwritten, or added where nothing was planted at that name.
    auto expected = listing(directory.path());
    if (planted.out_png_after) expected["out.png"] = planted.out_png_after;

    const fs::path out = directory.path() / "out.png";
    try {
      write_file_atomically(out, "new content", planted.links);
      EXPECT_EQ(planted.refusal, nullptr) << "no error";
    } catch (const std::runtime_error& error) {
      // Stops here on an unexpected error, since the next check would pass a null pointer to find.
      // The message must then give both the reason and the path the caller asked for, not the
      // place a link leads to.
      ASSERT_NE(planted.refusal, nullptr) << error.what();
      EXPECT_NE(std::string(error.what()).find(planted.refusal), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(out.string()), std::string::npos) << error.what();
    }
    // Nothing else changed: no temporary left on either side.
    EXPECT_EQ(listing(directory.path()), expected);
    EXPECT_EQ(listing(elsewhere.path()), planted.elsewhere_after);
  }
}

// A pipe or a device is written as it is; replacing it would put a file where it was.
TEST(AtomicFile, APipeOrDeviceIsWrittenStraightThrough) {
  testing::TemporaryDirectory directory;
  const fs::path fifo = directory.path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink(fifo, directory.path() / "out.png");
  for (const fs::path& name : {fifo, directory.path() / "out.png"}) {
    SCOPED_TRACE(name);
    std::string received;
    // Opening a FIFO blocks until both ends are open, so the reader needs a thread of its own. It
    // finishes once the writer closes, and joining it before the comparison makes received ready
    // to read.
    std::thread reader([&] { received = content_of(fifo); });
    write_file_atomically(name, "through the pipe");
    reader.join();
    EXPECT_EQ(received, "through the pipe");
    EXPECT_EQ(listing(directory.path()),
              (std::map<std::string, std::string>{{"pipe", "fifo"}, {"out.png", "link -> " + fifo.string()}}));
  }
  // Through links of the test's own, so that no fault can replace the system's devices.
  fs::create_symlink("/dev/null", directory.path() / "null");
  fs::create_symlink("/dev/full", directory.path() / "full");
  write_file_atomically(directory.path() / "null", "nothing");
  try {
    write_file_atomically(directory.path() / "full", std::string(100000, 'x'));
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    // The message names the link that was passed in, not /dev/full. One side is a std::string, so
    // the text is compared and not the pointers.
    EXPECT_EQ(error.what(), "cannot write " + (directory.path() / "full").string() + ": No space left on device");
  }
  EXPECT_EQ(listing(directory.path()), (std::map<std::string, std::string>{{"pipe", "fifo"},
                                                                           {"out.png", "link -> " + fifo.string()},
                                                                           {"null", "link -> /dev/null"},
                                                                           {"full", "link -> /dev/full"}}));
}

// The temporary takes the file's name and 22 characters more: a long name is
// cut, so whatever the directory takes as a file's name, it takes as the
// temporary's, and a character is never cut in two.
TEST(AtomicFile, TheLongestNameTheDirectoryTakesIsWritten) {
  testing::TemporaryDirectory directory;
  const long name_max = ::pathconf(directory.path().c_str(), _PC_NAME_MAX);
  // Keeps longest - 22 well above zero; the arithmetic is unsigned and would wrap to a huge
  // length.
  ASSERT_GT(name_max, 30);
  const std::size_t longest = static_cast<std::size_t>(name_max);
  // 2-byte characters across the place the temporary's name is cut, one way or the other.
  const auto accented = [&](std::size_t leading) {
    std::string text(leading, 'a');
    while (text.size() + 2 <= longest) text += "\u00e9";
    return text;
  };
  // With a limit of 255, the lengths 233 and 234 lie on either side of the cut: 233 + 22 = 255
  // just fits, 234 + 22 is one too many. If 233 bytes are kept, accented(0) would be split inside
  // a character (233 is odd), while accented(1) has one byte and 116 whole pairs there. Trying
  // both covers a cut at an odd or an even byte.
  const std::string names[] = {
      "a",
      std::string(longest - 22, 'a'),
      std::string(longest - 21, 'a'),
      std::string(longest, 'a'),
      std::string(longest - 1, 'a') + ".",
      accented(0),
      accented(1),
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(std::to_string(name.size()) + " bytes");
    ASSERT_LE(name.size(), longest);
    const fs::path out = directory.path() / name;
    std::ofstream(out) << "old";
    // The callback runs while the temporary is open, the only time its name can be seen. A failed
    // ASSERT in here returns from the callback alone, not from the test.
    write_file_atomically(out, [&](std::FILE* file) {
      const std::string temporary = name_of(file).filename().string();
      EXPECT_LE(temporary.size(), longest) << temporary;
      EXPECT_EQ(temporary.front(), '.');
      // Whole characters only: each lead byte with the one byte after it that it needs.
      const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(temporary[i]); };
      for (std::size_t i = 0; i < temporary.size(); ++i) {
        if (byte(i) < 0x80) continue;
        // A two-byte character is 110xxxxx followed by 10xxxxxx. For the bytes C3 A9, C3 & E0 is
        // C0 and A9 & C0 is 80, so both checks pass; a stray A9 gives A0 here and fails.
        ASSERT_EQ(byte(i) & 0xE0, 0xC0) << "a byte " << i << " that leads nothing in " << temporary;
        ASSERT_LT(i + 1, temporary.size());
        // The increment steps onto the second byte, and the loop's own increment then moves on to
        // the next character.
        ASSERT_EQ(byte(++i) & 0xC0, 0x80) << "a character cut in two at " << i << " in " << temporary;
      }
      std::fputs("new", file);
    });
    EXPECT_EQ(listing(directory.path()), (std::map<std::string, std::string>{{name, "new"}}));
    // Each name must start from an empty directory, as the listing above allows exactly one entry.
    fs::remove(out);
  }
}

TEST(AtomicFile, TheWriterGetsANewFileBesideTheTarget) {
  testing::TemporaryDirectory directory;
  const fs::path out = directory.path() / "table.dat";
  std::ofstream(out) << "old";
  write_file_atomically(out, [&](std::FILE* file) {
    struct stat status {};
    ASSERT_EQ(::fstat(::fileno(file), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_size, 0);
    // One link means the file has a name in a directory, and no second name through which its
    // content could be reached.
    EXPECT_EQ(status.st_nlink, 1u);
    const fs::path open_as = name_of(file);
    // A rename is atomic only within one file system, so the new file has to be made in the
    // target's own directory. The kernel gives the path with links resolved, so this comparison
    // needs a temporary directory whose path contains none.
    EXPECT_EQ(open_as.parent_path(), directory.path());
    EXPECT_NE(open_as, out);
    // The old content stays readable until the new one is complete.
    EXPECT_EQ(content_of(out), "old");
    std::fputs("new", file);
  });
  EXPECT_EQ(listing(directory.path()), (std::map<std::string, std::string>{{"table.dat", "new"}}));
}

TEST(AtomicFile, AWriterThatFailsLeavesTheOldFileAndNoTemporary) {
  testing::TemporaryDirectory directory;
  const fs::path out = directory.path() / "0001.png";
  std::ofstream(out) << "old";
  EXPECT_THROW(write_file_atomically(out,
                                     [](std::FILE* file) {
                                       // Some output is handed over before the throw, so the
                                       // failure comes when the new file is already begun. The old
                                       // content must survive and the writer's exception must
                                       // reach the caller.
                                       std::fputs("half", file);
                                       throw std::runtime_error("the picture is malformed");
                                     }),
               std::runtime_error);
  EXPECT_EQ(listing(directory.path()), (std::map<std::string, std::string>{{"0001.png", "old"}}));

  const fs::path missing = directory.path() / "no such directory" / "0001.png";
  try {
    write_file_atomically(missing, "x");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(missing.string()), std::string::npos) << error.what();
  }
}

// A disk that takes no more (here a file size limit, as a full disk would):
// the error is said with the file's name, the old file stays, no temporary.
TEST(AtomicFile, AWriteTheDiskRefusesLeavesTheOldFileAndNoTemporary) {
  testing::TemporaryDirectory directory;
  const fs::path out = directory.path() / "table.dat";
  std::ofstream(out) << "old";
  // Empties the stdio buffers before the fork; the child would otherwise hold a copy of pending
  // output that could be printed twice.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child has to leave through _exit on every path, or it would carry on running the remaining
  // tests as a second process. Its gtest failures would not reach the parent either, hence the
  // numbered exit codes.
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of ending the process
    // The limit applies to the child alone. The write of 1 << 20 = 1048576 bytes passes 4096
    // early, so it fails with a part already on disk.
    const rlimit small{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(20);
    try {
      write_file_atomically(out, std::string(1 << 20, 'x'));
    } catch (const std::runtime_error& error) {
      const std::string said = error.what();
      ::_exit(said.find(out.string()) != std::string::npos && said.find("too large") != std::string::npos ? 0 : 21);
    }
    ::_exit(22);  // no error
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit code has a meaning only if the child exited by itself, so this is settled before the
  // code is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "20: no limit set, 21: the message, 22: no error";
  EXPECT_EQ(listing(directory.path()), (std::map<std::string, std::string>{{"table.dat", "old"}}));
}

// Outputs written together: when any fails, every file is as it was.
TEST(AtomicFile, OutputsWrittenTogetherAreAllWrittenOrAllLeftAsTheyWere) {
  const auto failing = [](std::FILE*) { throw std::runtime_error("cannot draw"); };
  struct Case {
    const char* name;
    std::function<void(std::FILE*)> second;
    const char* second_path;  // beside the first
    bool written;
  };
  // The failing output stands second on purpose: were a.png put in place before the second was
  // tried, it would hold "new a" after the failure. In the device case b.cir is no output at all
  // and must simply stay as it was.
  const Case cases[] = {
      {"both fine", [](std::FILE* file) { std::fputs("new b", file); }, "b.cir", true},
      {"the second's writer fails", failing, "b.cir", false},
      {"the second is a device that takes nothing", [](std::FILE* file) { std::fputs("new b", file); }, "full", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TemporaryDirectory directory;
    std::ofstream(directory.path() / "a.png") << "old a";
    std::ofstream(directory.path() / "b.cir") << "old b";
    fs::create_symlink("/dev/full", directory.path() / "full");
    const fs::path second = directory.path() / c.second_path;
    const std::string first_content = "new a";
    const std::vector<OutputFile> outputs = {OutputFile::holding(directory.path() / "a.png", first_content),
                                             {second, c.second}};
    if (c.written) {
      write_files_together(outputs);
    } else {
      EXPECT_THROW(write_files_together(outputs), std::runtime_error);
    }
    EXPECT_EQ(
        listing(directory.path()),
        (c.written
             ? std::map<std::string, std::string>{{"a.png", "new a"}, {"b.cir", "new b"}, {"full", "link -> /dev/full"}}
             : std::map<std::string, std::string>{
                   {"a.png", "old a"}, {"b.cir", "old b"}, {"full", "link -> /dev/full"}}));
  }
}

// A signal that ends the process while a file is written takes its temporary
// with it; one the program catches or ignores lets the write finish.
TEST(AtomicFile, ASignalThatEndsTheWriteLeavesNoTemporary) {
  struct Case {
    const char* name;
    int signal_number;
    void (*disposition)(int);  // set before the write
    bool together;             // two files written together, the signal in the second
    bool ends;
  };
  // Static, so the handler can use it without a capture, as only a lambda without captures
  // converts to a plain function pointer. volatile sig_atomic_t is the type a signal handler may
  // portably write.
  static volatile sig_atomic_t caught = 0;
  const auto record = [](int) { caught = 1; };
  const Case cases[] = {
      {"SIGTERM", SIGTERM, SIG_DFL, false, true},
      {"SIGINT", SIGINT, SIG_DFL, false, true},
      {"SIGHUP", SIGHUP, SIG_DFL, false, true},
      {"SIGTERM with two files on their way", SIGTERM, SIG_DFL, true, true},
      {"SIGTERM caught by the program", SIGTERM, record, false, false},
      {"SIGINT ignored", SIGINT, SIG_IGN, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TemporaryDirectory directory;
    const fs::path first = directory.path() / "a.png";
    const fs::path second = directory.path() / "b.cir";
    std::ofstream(first) << "old";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      caught = 0;
      struct sigaction action {};
      action.sa_handler = c.disposition;
      sigemptyset(&action.sa_mask);
      ::sigaction(c.signal_number, &action, nullptr);
      // Flushes before raising, so the temporary really holds "half" when the signal arrives. A
      // deadly signal ends the child at raise; if it is caught or ignored, raise returns and the
      // rest of the text is written.
      const auto raising = [&](std::FILE* file) {
        std::fputs("half", file);
        std::fflush(file);
        ::raise(c.signal_number);
        std::fputs(" and the rest", file);
      };
      try {
        if (c.together) {
          // b.cir does not exist beforehand, so after the signal the listing must show a.png with
          // "old" and nothing else: neither the second output nor a temporary of either.
          write_files_together({OutputFile::holding(first, "new"), {second, raising}});
        } else {
          write_file_atomically(first, raising);
        }
      } catch (...) {
        ::_exit(10);
      }
      // The disposition the program gave is back once the write is done.
      struct sigaction after {};
      ::sigaction(c.signal_number, nullptr, &after);
      // Exit codes tell the cases apart: 10 for an exception, 11 for a disposition that was not
      // restored, 12 when no handler ran although the signal was not ignored.
      if (after.sa_handler != c.disposition) ::_exit(11);
      ::_exit(c.disposition == SIG_IGN || caught ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (c.ends) {
      // The child must die of the signal itself, not exit with a code after cleaning up, so that
      // its parent can see what ended it.
      ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
      EXPECT_EQ(WTERMSIG(status), c.signal_number);
      EXPECT_EQ(listing(directory.path()), (std::map<std::string, std::string>{{"a.png", "old"}}));
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(listing(directory.path()), (std::map<std::string, std::string>{{"a.png", "half and the rest"}}));
    }
  }
}

}  // namespace
}  // namespace qn
