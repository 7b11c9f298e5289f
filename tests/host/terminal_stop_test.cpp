// Stopping the program on the terminal host and continuing it: a continue
// that follows a stop at once is never lost, at a prompt or during long work,
// and Ctrl-Z typed during long work stops the program there and then.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "host/terminal/terminal_host.h"
#include "screen/program_end.h"
#include "screen/screen.h"
#include "support/child_process.h"
#include "support/null_host.h"
#include "support/pseudo_terminal.h"

namespace qn {
namespace {

using namespace std::chrono_literals;
using testing::ChildReaper;
using testing::process_state;
using testing::wait_for_child;

// What the program does while the test stops and continues it.
using Work = std::function<void(TerminalHostBase&)>;

void wait_for_keys(TerminalHostBase& host) {
  for (;;) host.read_key();
}

// The table search's side of it: asks between its blocks, as often as a search does.
void long_work(TerminalHostBase& host) {
  for (;;) {
    host.break_typed_meanwhile();
    std::this_thread::sleep_for(1ms);
  }
}

class StopOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    pty.emplace(testing::PseudoTerminal::Size{80, 30});
    ASSERT_TRUE(pty->ok());
  }

  // The program in a child of its own process group (so that a stop signal
  // stops it), showing HELLO, then doing `work` until a signal ends it.
  pid_t start(const Work& work) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    ::setpgid(0, 0);
    std::string error;
    auto host = make_terminal_host(::dup(pty->terminal()), DisplayChoice{}, nullptr, {}, error);
    if (!host) ::_exit(3);
    testing::NullHost quiet;
    Screen screen(quiet);
    screen.print_text("HELLO");
    host->show(screen);
    try {
      work(*host);
    } catch (const ProgramEnd& end) {
      host.reset();
      ::_exit(end.status);
    }
    ::_exit(4);
  }

  std::optional<testing::PseudoTerminal> pty;
};

// The program stays stopped only while it should: within a moment of a continue it runs.
bool runs_again_soon(pid_t child) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (process_state(child) == 'T') {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

TEST_F(StopOnPty, AContinueRightAfterAStopIsNeverLost) {
  struct Case {
    const char* what;
    Work work;
  };
  const Case cases[] = {{"at a prompt", wait_for_keys}, {"during long work", long_work}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const pid_t child = start(c.work);
    ASSERT_GT(child, 0);
    ChildReaper reaper{child};
    ASSERT_NE(pty->output_until("HELLO").find("HELLO"), std::string::npos);
    // From the same instant (when the kernel drops the stop itself) to a few
    // milliseconds apart, as a shell's two kill commands come.
    for (int round = 1; round <= 30; ++round) {
      ::kill(child, SIGTSTP);
      std::this_thread::sleep_for(std::chrono::microseconds(100 * (round - 1)));
      ::kill(child, SIGCONT);
      // It answers both by writing to the terminal (given back, or drawn again); once it has, it must run.
      ASSERT_FALSE(pty->output(10s).empty()) << "no answer in round " << round;
      // Time for a wrong stop to happen, were it to come.
      std::this_thread::sleep_for(20ms);
      ASSERT_TRUE(runs_again_soon(child)) << "left stopped after round " << round;
      pty->output(0ms);
    }
    ::kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(wait_for_child(child, &status, 0, 10s), child) << "it did not end";
    reaper.pid = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
    EXPECT_TRUE(pty->cooked());
  }
}

// Ctrl-Z during long work stops the program then, not when the work is done;
// the keys typed around it wait for the entries that follow, and it does not
// stop the program a second time when they are read.
TEST_F(StopOnPty, CtrlZTypedDuringLongWorkStopsTheProgramAtOnce) {
  int work_done[2];
  ASSERT_EQ(::pipe2(work_done, O_CLOEXEC), 0);
  const pid_t child = start([&](TerminalHostBase& host) {
    pollfd done{work_done[0], POLLIN, 0};
    while (::poll(&done, 1, 0) == 0) {
      host.break_typed_meanwhile();
      std::this_thread::sleep_for(1ms);
    }
    const bool as_typed = host.read_key() == Key::character('a') && host.read_key() == Key::character('b');
    throw ProgramEnd{as_typed ? 0 : 10};
  });
  ASSERT_GT(child, 0);
  ChildReaper reaper{child};
  ::close(work_done[0]);
  ASSERT_NE(pty->output_until("HELLO").find("HELLO"), std::string::npos);

  ASSERT_TRUE(pty->type("a\x1a"));
  int status = 0;
  // The work goes on until the test says it is done: a stop now is the Ctrl-Z's, during the work.
  ASSERT_EQ(wait_for_child(child, &status, WUNTRACED, 5s), child) << "it did not stop during the work";
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
  EXPECT_TRUE(pty->cooked()) << "the terminal was not given back before the stop";
  pty->written();

  ::kill(child, SIGCONT);
  ASSERT_EQ(wait_for_child(child, &status, WCONTINUED, 5s), child) << "it did not continue";
  ASSERT_NE(pty->output_until("HELLO").find("HELLO"), std::string::npos) << "not drawn again";
  ASSERT_TRUE(pty->type("b"));
  // The work reads it in, as it would meanwhile: nothing is left unread on the terminal.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (pty->typed_unread() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  ASSERT_FALSE(pty->typed_unread()) << "the work did not read what was typed";
  ASSERT_EQ(::write(work_done[1], "x", 1), 1);
  ::close(work_done[1]);
  ASSERT_EQ(wait_for_child(child, &status, WUNTRACED, 10s), child) << "it did not end";
  ASSERT_FALSE(WIFSTOPPED(status)) << "stopped again by the same Ctrl-Z";
  reaper.pid = 0;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the keys around the Ctrl-Z were lost: " << status;
}

}  // namespace
}  // namespace qn
