#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "host/terminal/open_terminal.h"
#include "host/terminal/terminal_host.h"
#include "screen/program_end.h"
#include "screen/screen.h"

namespace qn {
namespace {

// A pseudo-terminal: the host gets the terminal side, the test plays the
// terminal emulator on the other.
class TerminalHostOnPty : public ::testing::Test {
 protected:
  void open_pty(unsigned short columns, unsigned short rows) {
    winsize size{};
    size.ws_col = columns;
    size.ws_row = rows;
    ASSERT_EQ(::openpty(&emulator, &terminal, nullptr, nullptr, &size), 0);
    watcher = ::dup(terminal);
  }
  void SetUp() override { open_pty(80, 30); }
  void TearDown() override {
    host.reset();
    ::close(watcher);
    ::close(emulator);
  }

  void start(std::vector<Key> type_ahead = {}) {
    std::string error;
    host = make_terminal_host(terminal, DisplayChoice{}, nullptr, std::move(type_ahead), error);
    ASSERT_NE(host, nullptr) << error;
  }

  // What the program wrote, waiting up to `wait` for the first bytes.
  std::string output(std::chrono::milliseconds wait = std::chrono::milliseconds(200)) {
    std::string out;
    pollfd fd{emulator, POLLIN, 0};
    int timeout = static_cast<int>(wait.count());
    while (::poll(&fd, 1, timeout) > 0) {
      char buffer[8192];
      const ssize_t n = ::read(emulator, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
      timeout = 20;
    }
    return out;
  }

  void type(std::string_view bytes) { ASSERT_EQ(::write(emulator, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

  bool cooked() {
    termios modes{};
    ::tcgetattr(watcher, &modes);
    return (modes.c_lflag & ICANON) && (modes.c_lflag & ECHO);
  }

  int emulator = -1;
  int terminal = -1;
  int watcher = -1;
  std::unique_ptr<TerminalHostBase> host;
};

TEST_F(TerminalHostOnPty, RawModeAndAlternateScreenAreUndoneOnRestore) {
  ASSERT_TRUE(cooked());
  start();
  EXPECT_FALSE(cooked());
  const std::string setup = output();
  EXPECT_NE(setup.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(setup.find("\x1b[?25l"), std::string::npos);
  host->restore();
  EXPECT_TRUE(cooked());
  const std::string undo = output();
  EXPECT_NE(undo.find("\x1b[?1049l"), std::string::npos);
  EXPECT_NE(undo.find("\x1b[?25h"), std::string::npos);
  EXPECT_NE(undo.find("\x1b[0 q"), std::string::npos);
  EXPECT_LT(undo.find("\x1b[0m"), undo.find("\x1b[?1049l"));
  // A second restore (main's, after the destructor's) sends nothing more.
  host->restore();
  EXPECT_EQ(output(std::chrono::milliseconds(20)), "");
}

TEST_F(TerminalHostOnPty, KeysComeFromTheScriptFirstThenTheKeyboard) {
  start({Key::character('9')});
  type("\x1b[1;5Da");
  EXPECT_EQ(host->read_key(), Key::character('9'));
  EXPECT_EQ(host->read_key(), Key::special(ExtendedKey::ctrl_left));
  EXPECT_EQ(host->read_key(), Key::character('a'));
  type("\x1b");
  EXPECT_EQ(host->read_key(), keys::escape);
  output();
  type("\xe2\x82\xac" "x");  // the euro sign has no code page 437 glyph
  EXPECT_EQ(host->read_key(), Key::character('x'));
  EXPECT_NE(output().find('\a'), std::string::npos);
}

TEST_F(TerminalHostOnPty, BreakDiscardsWhatWasTypedAhead) {
  start({Key::character('1')});
  type("23");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  host->discard_type_ahead();
  type("4");
  EXPECT_EQ(host->read_key(), Key::character('4'));
}

TEST_F(TerminalHostOnPty, SigtermEndsTheRunWithTheTerminalRestored) {
  start();
  ::raise(SIGTERM);
  try {
    host->read_key();
    ADD_FAILURE() << "no end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 128 + SIGTERM);
  }
  EXPECT_TRUE(cooked());
  EXPECT_NE(output().find("\x1b[?1049l"), std::string::npos);
}

TEST_F(TerminalHostOnPty, SigintWhileAKeyIsAwaitedIsTheBreakKey) {
  start();
  std::thread interrupter([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(::getpid(), SIGINT);
  });
  const Key key = host->read_key();
  interrupter.join();
  EXPECT_EQ(key, Key::special(ExtendedKey::ctrl_break));
  EXPECT_FALSE(cooked());
}

TEST_F(TerminalHostOnPty, SigintAtAnyOtherTimeEndsTheRun) {
  start();
  ::raise(SIGINT);
  try {
    host->read_key();
    ADD_FAILURE() << "no end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, exit_status::break_key);
  }
  EXPECT_TRUE(cooked());
}

TEST_F(TerminalHostOnPty, ClosedTerminalEndsTheRun) {
  start();
  ::close(emulator);
  emulator = -1;
  EXPECT_THROW(host->read_key(), ProgramEnd);
}

class SmallPty : public TerminalHostOnPty {
 protected:
  void SetUp() override { open_pty(60, 20); }
};

TEST_F(SmallPty, TooSmallWindowGetsAMessageUntilItGrows) {
  start();
  output();
  struct NoKeys : Host {
    void show(const Screen&) override {}
    Key read_key() override { return keys::enter; }
    void discard_type_ahead() override {}
    void sound_bell() override {}
    void entry_waiting(const Screen&) override {}
  } quiet;
  Screen screen(quiet);
  screen.set_cursor(3, 5);
  screen.print_text("HELLO");
  host->show(screen);
  const std::string message = output();
  EXPECT_NE(message.find("at least 80 x 25"), std::string::npos) << message;
  EXPECT_EQ(message.find("HELLO"), std::string::npos);

  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  ASSERT_EQ(::ioctl(emulator, TIOCSWINSZ, &size), 0);
  ::raise(SIGWINCH);
  type("q");
  EXPECT_EQ(host->read_key(), Key::character('q'));
  EXPECT_NE(output().find("HELLO"), std::string::npos);
}

TEST_F(TerminalHostOnPty, FatalSignalRestoresTheTerminalBeforeDying) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    auto doomed = make_terminal_host(terminal, DisplayChoice{}, nullptr, {}, error);
    if (!doomed) ::_exit(3);
    std::abort();
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  EXPECT_TRUE(cooked());
  const std::string bytes = output();
  EXPECT_NE(bytes.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(bytes.find("\x1b[?1049l"), std::string::npos);
}

TEST(TerminalHostOpen, SomethingThatIsNoTerminalIsRefused) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::string error;
  EXPECT_EQ(make_terminal_host(fds[0], DisplayChoice{}, nullptr, {}, error), nullptr);
  EXPECT_FALSE(error.empty());
  ::close(fds[1]);
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) GTEST_SKIP() << "run from a terminal";
  error.clear();
  EXPECT_EQ(open_terminal_host({}, error), nullptr);
  EXPECT_NE(error.find("--display headless"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace qn
