#include <gtest/gtest.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <chafa.h>

#include "host/terminal/open_terminal.h"
#include "host/terminal/terminal_host.h"
#include "screen/program_end.h"
#include "screen/screen.h"
#include "support/child_process.h"
#include "support/null_host.h"
#include "support/pseudo_terminal.h"

namespace qn {
namespace {

// The host on a pseudo-terminal, the test playing the terminal emulator.
class TerminalHostOnPty : public ::testing::Test {
 protected:
  void open_pty(unsigned short columns, unsigned short rows) {
    pty.emplace(testing::PseudoTerminal::Size{columns, rows});
    ASSERT_TRUE(pty->ok());
  }
  void SetUp() override { open_pty(80, 30); }
  void TearDown() override {
    host.reset();
    pty.reset();
  }

  void start(std::vector<Key> type_ahead = {}) {
    std::string error;
    host = make_terminal_host(pty->hand_over(), DisplayChoice{}, nullptr, std::move(type_ahead), error);
    ASSERT_NE(host, nullptr) << error;
  }

  // What the host in this process (or a child that has stopped or ended) has written.
  std::string output() { return pty->written(); }
  // What a child wrote until `wanted` is in it: a draw may come in more than one write.
  std::string output_until(std::string_view wanted) { return pty->output_until(wanted); }
  void type(std::string_view bytes) { ASSERT_TRUE(pty->type(bytes)); }
  bool cooked() { return pty->cooked(); }
  int emulator() const { return pty->emulator(); }
  int terminal() const { return pty->terminal(); }

  std::optional<testing::PseudoTerminal> pty;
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
  EXPECT_EQ(output(), "");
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
  type(
      "\xe2\x82\xac"
      "x");  // the euro sign has no code page 437 glyph
  EXPECT_EQ(host->read_key(), Key::character('x'));
  EXPECT_NE(output().find('\a'), std::string::npos);
}

TEST_F(TerminalHostOnPty, BreakDiscardsWhatWasTypedAhead) {
  start({Key::character('1')});
  type("23");
  ASSERT_TRUE(pty->typed_arrived());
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

// Whether thread `tid` of this process is blocked in poll, as a key read waits.
bool waiting_in_poll(pid_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long number = -1;
  in >> number;  // a running thread reads as "running", no number
  if (!in) return false;
#ifdef SYS_poll
  if (number == SYS_poll) return true;
#endif
  return number == SYS_ppoll;
}

TEST_F(TerminalHostOnPty, SigintWhileAKeyIsAwaitedIsTheBreakKey) {
  start();
  // The interrupt comes once this thread waits in the key read, however long it takes to get there.
  const pid_t reader = ::gettid();
  std::thread interrupter([reader] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!waiting_in_poll(reader) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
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
  pty->close_emulator();
  EXPECT_THROW(host->read_key(), ProgramEnd);
}

class SmallPty : public TerminalHostOnPty {
 protected:
  void SetUp() override { open_pty(60, 20); }
};

TEST_F(SmallPty, TooSmallWindowGetsAMessageUntilItGrows) {
  start();
  output();
  testing::NullHost quiet;
  Screen screen(quiet);
  screen.set_cursor(3, 5);
  screen.print_text("HELLO");
  host->show(screen);
  const std::string message = output();
  EXPECT_NE(message.find("at least 80 x 25"), std::string::npos) << message;
  EXPECT_EQ(message.find("HELLO"), std::string::npos);

  ASSERT_TRUE(pty->resize({80, 25}));
  ::raise(SIGWINCH);
  type("q");
  EXPECT_EQ(host->read_key(), Key::character('q'));
  EXPECT_NE(output().find("HELLO"), std::string::npos);
}

using testing::ChildReaper;
using testing::wait_for_child;

TEST_F(TerminalHostOnPty, FatalSignalRestoresTheTerminalBeforeDying) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    auto doomed = make_terminal_host(terminal(), DisplayChoice{}, nullptr, {}, error);
    if (!doomed) ::_exit(3);
    std::abort();
  }
  int status = 0;
  ASSERT_EQ(wait_for_child(child, &status, 0), child) << "the child did not end";
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  EXPECT_TRUE(cooked());
  const std::string bytes = output();
  EXPECT_NE(bytes.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(bytes.find("\x1b[?1049l"), std::string::npos);
}

// Stopping with SIGTSTP (kill -TSTP, or the shell's job control) and typing
// Ctrl-Z take one path: the terminal given back as it was found before the
// process stops, set up again and drawn anew when it is continued.
TEST_F(TerminalHostOnPty, StopAndContinueGiveTheTerminalBackAndRedraw) {
  struct Case {
    const char* what;
    bool typed;
  };
  for (const Case c : {Case{"SIGTSTP", false}, Case{"Ctrl-Z", true}}) {
    output();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A process group of its own whose parent is in the session: a stop signal stops it.
      ::setpgid(0, 0);
      std::string error;
      auto stopped = make_terminal_host(::dup(terminal()), DisplayChoice{}, nullptr, {}, error);
      if (!stopped) ::_exit(3);
      testing::NullHost quiet;
      Screen screen(quiet);
      screen.print_text("HELLO");
      stopped->show(screen);
      try {
        for (;;) stopped->read_key();
      } catch (const ProgramEnd& end) {
        ::_exit(end.status);
      }
    }
    ChildReaper reaper{child};
    ASSERT_NE(output_until("HELLO").find("HELLO"), std::string::npos) << c.what;
    if (c.typed) {
      type("");
    } else {
      ::kill(child, SIGTSTP);
    }
    int status = 0;
    ASSERT_EQ(wait_for_child(child, &status, WUNTRACED), child) << c.what << ": the child did not stop";
    ASSERT_TRUE(WIFSTOPPED(status)) << c.what;
    EXPECT_TRUE(cooked()) << c.what;
    const std::string given_back = output();
    EXPECT_NE(given_back.find("\x1b[?1049l"), std::string::npos) << c.what << ": still on the alternate screen";
    EXPECT_NE(given_back.find("\x1b[?25h"), std::string::npos) << c.what << ": the cursor left hidden";

    ::kill(child, SIGCONT);
    ASSERT_EQ(wait_for_child(child, &status, WCONTINUED), child) << c.what << ": the child did not continue";
    const std::string again = output_until("HELLO");
    EXPECT_NE(again.find("\x1b[?1049h"), std::string::npos) << c.what;
    EXPECT_NE(again.find("HELLO"), std::string::npos) << c.what << ": not drawn again";
    EXPECT_FALSE(cooked()) << c.what;

    ::kill(child, SIGTERM);
    ASSERT_EQ(wait_for_child(child, &status, 0), child) << c.what << ": the child did not end";
    reaper.pid = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << c.what << " " << status;
    EXPECT_TRUE(cooked()) << c.what;
  }
}

// Plays a terminal that answers the program's questions at start: reads the
// whole query (which ends with the attributes request's "c"), then types
// `answer`.
std::thread answer_queries(int emulator, std::string answer) {
  return std::thread([emulator, answer = std::move(answer)] {
    std::string query;
    pollfd fd{emulator, POLLIN, 0};
    while (query.find('c') == std::string::npos && ::poll(&fd, 1, 2000) > 0) {
      char bytes[64];
      const ssize_t n = ::read(emulator, bytes, sizeof bytes);
      if (n <= 0) return;
      query.append(bytes, static_cast<std::size_t>(n));
    }
    [[maybe_unused]] const ssize_t n = ::write(emulator, answer.data(), answer.size());
  });
}

// The terminal asked for its attributes: the answer picks sixels, and what
// was typed meanwhile is read as keys, the answer never.
TEST_F(TerminalHostOnPty, TheAttributesAnswerChoosesSixelsAndIsNoKey) {
  std::thread far_end = answer_queries(emulator(), "7\x1b[?2;0;1000;1000S\x1b[?63;1;4c8");
  std::string error;
  char term[] = "TERM=xterm";
  char* environment[] = {term, nullptr};
  TerminalEnvironment xterm;
  xterm.term = "xterm";
  host = make_terminal_host(pty->hand_over(), xterm, chafa_term_db_detect(chafa_term_db_get_default(), environment), {},
                            error);
  far_end.join();
  ASSERT_NE(host, nullptr) << error;
  EXPECT_NE(output().find("\x1b[?80h"), std::string::npos) << "sixel scrolling not turned off: no sixels chosen";
  EXPECT_EQ(host->read_key(), Key::character('7'));
  EXPECT_EQ(host->read_key(), Key::character('8'));
  type("9");
  EXPECT_EQ(host->read_key(), Key::character('9'));
}

// The terminal's answers about sixels against what the result screen becomes:
// an image no larger than the terminal takes, at the largest scale within
// that, or symbols with one line about it at exit.
TEST(TerminalHostSixels, TheAnswersChooseTheScaleOrSymbols) {
  struct Case {
    const char* what;
    testing::TerminalSize size;
    const char* graphics;  // QUARNELIS_GRAPHICS
    const char* answer;
    int width, height;  // the sixel image; 0 x 0: drawn as symbols
    const char* note;   // on standard error at exit; "" for none
  };
  const Case cases[] = {
      {"xterm at 15 pt with its 1000 x 1000 limit: the picture, not the padding",
       {80, 30, 1040, 750},
       "",
       "\x1b[?2;0;1000;1000S\x1b[?63;1;2;4c",
       840,
       618,
       ""},
      {"no answer about the limit", {80, 30, 1040, 750}, "", "\x1b[?63;1;4c", 840, 618, ""},
      {"a failed answer about the limit", {80, 30, 1040, 750}, "", "\x1b[?2;3;0S\x1b[?63;4c", 840, 618, ""},
      {"a limit that lowers the scale from 2 to 1",
       {80, 30, 1600, 960},
       "",
       "\x1b[?2;0;1200;1000S\x1b[?63;4c",
       1120,
       720,
       ""},
      {"twice the size fits", {80, 30, 1600, 960}, "", "\x1b[?2;0;2000;2000S\x1b[?63;4c", 1440, 960, ""},
      {"a limit too small even at 1",
       {80, 30, 1040, 750},
       "",
       "\x1b[?2;0;800;600S\x1b[?63;4c",
       0,
       0,
       "quarnelis: the terminal shows sixel images of at most 800 x 600 pixels, and the picture needs 840 x 618 where "
       "it stands; the pictures were drawn as symbols\n"},
      {"no sixels in the attributes", {80, 30, 1040, 750}, "", "\x1b[?64;1;2;22c", 0, 0, ""},
      {"pixels asked for, no sixels reported",
       {80, 30, 1040, 750},
       "pixels",
       "\x1b[?64;1;2;22c",
       0,
       0,
       "quarnelis: QUARNELIS_GRAPHICS=pixels: the terminal did not say it shows sixels; the pictures were drawn as "
       "symbols\n"},
  };
  for (const Case& c : cases) {
    testing::PseudoTerminal pty(c.size);
    ASSERT_TRUE(pty.ok());
    std::thread far_end = answer_queries(pty.emulator(), c.answer);
    TerminalEnvironment environment;
    environment.term = "xterm";
    environment.graphics_override = c.graphics;
    std::string error;
    std::unique_ptr<TerminalHostBase> host = make_terminal_host(pty.hand_over(), environment, nullptr, {}, error);
    far_end.join();
    ASSERT_NE(host, nullptr) << c.what << ": " << error;
    pty.written();
    testing::NullHost quiet;
    Screen screen(quiet);
    screen.enter_graphics_mode();
    host->show(screen);
    const std::string drawn = pty.written();
    constexpr std::string_view image_start = "\x1bP0;1;0q\"1;1;";
    const std::size_t image = drawn.find(image_start);
    if (c.width == 0) {
      EXPECT_EQ(image, std::string::npos) << c.what << ": an image was sent";
    } else {
      ASSERT_NE(image, std::string::npos) << c.what << ": no image";
      const std::string size = std::to_string(c.width) + ";" + std::to_string(c.height) + "#";
      EXPECT_EQ(drawn.compare(image + image_start.size(), size.size(), size), 0)
          << c.what << ": " << drawn.substr(image, 30);
    }
    ::testing::internal::CaptureStderr();
    host.reset();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.note) << c.what;
  }
}

class LargePty : public TerminalHostOnPty {
 protected:
  void SetUp() override { open_pty(200, 60); }
};

// In a larger terminal the screen stands in the middle, the margin cleared in black.
TEST_F(LargePty, TheScreenIsCentredOnBlack) {
  start();
  output();
  testing::NullHost quiet;
  Screen screen(quiet);
  screen.set_cursor(1, 1);
  screen.print_text("TOP LEFT");
  host->show(screen);
  const std::string drawn = output();
  const std::size_t clear = drawn.find("\x1b[2J");
  ASSERT_NE(clear, std::string::npos);
  EXPECT_NE(drawn.rfind("40m", clear), std::string::npos) << "the margin is not cleared in black";
  // 60 columns and 15 rows of margin: the screen's first cell is the terminal's (16, 61).
  EXPECT_NE(drawn.find("\x1b[16;61H"), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("TOP LEFT"), std::string::npos);
}

// A result's verdict goes on the row under the 30-row screen where there is
// one, in place and with the cursor put back, and goes again with the result.
TEST_F(LargePty, TheVerdictStandsUnderTheResultScreen) {
  start();
  output();
  testing::NullHost quiet;
  Screen screen(quiet);
  screen.enter_graphics_mode();
  host->show(screen);
  output();
  host->describe_result("checks: pass (quarnelis design positive --vout 12 --iload 0.5)");
  // 15 rows of margin above the 30-row screen, 60 columns beside it.
  EXPECT_EQ(output(),
            "\x1b"
            "7\x1b[46;61H\x1b[0;37;40m\x1b[2Kchecks: pass (quarnelis design positive --vout 12 "
            "--iload 0.5)\x1b"
            "8");
  host->show(screen);
  EXPECT_EQ(output(), "") << "an unchanged screen sends nothing, the line included";
  host->describe_result("");
  EXPECT_EQ(output(),
            "\x1b"
            "7\x1b[46;61H\x1b[0;37;40m\x1b[2K\x1b"
            "8");
}

// An 80 x 30 terminal has no row to spare: the line is only said at the end.
TEST_F(TerminalHostOnPty, NoRowToSpareNoVerdictOnTheTerminal) {
  start();
  output();
  testing::NullHost quiet;
  Screen screen(quiet);
  screen.enter_graphics_mode();
  host->show(screen);
  output();
  host->describe_result("checks: pass");
  EXPECT_EQ(output().find("checks"), std::string::npos);
}

class ShortPty : public TerminalHostOnPty {
 protected:
  void SetUp() override { open_pty(80, 24); }
};

TEST_F(ShortPty, AResultTooTallSaysSoAndHowLargeTheTerminalMustBe) {
  start();
  output();
  testing::NullHost quiet;
  Screen screen(quiet);
  screen.enter_graphics_mode();
  screen.set_cursor(30, 1);
  screen.print_text("Press <ENTER>");
  host->show(screen);
  std::string message = output();
  for (std::size_t at; (at = message.find("\r\n")) != std::string::npos;) message.replace(at, 2, " ");
  EXPECT_NE(message.find("The result needs a terminal of at least 80 x 30 characters; this one is 80 x 24."),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("press Enter to go back to the menu"), std::string::npos) << message;
  type("\r");
  EXPECT_EQ(host->read_key(), keys::enter);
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
