// Long work between entries (the table search) on the terminal host: what is
// typed meanwhile, and the signals that arrive meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>

#include "host/terminal/terminal_host.h"
#include "screen/program_end.h"
#include "support/pseudo_terminal.h"

namespace qn {
namespace {

class LongWorkOnPty : public ::testing::Test {
 protected:
  // Called again by a test that runs the host more than once.
  void SetUp() override {
    pty.emplace(testing::PseudoTerminal::Size{80, 30});
    ASSERT_TRUE(pty->ok());
    std::string error;
    host = make_terminal_host(pty->hand_over(), DisplayChoice{}, nullptr, {}, error);
    ASSERT_NE(host, nullptr) << error;
  }
  void TearDown() override {
    host.reset();
    pty.reset();
  }
  void type(std::string_view bytes) { ASSERT_TRUE(pty->type(bytes)); }
  // Long enough for the host to look again, and for the bytes to cross the pty.
  static void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(40)); }
  bool cooked() { return pty->cooked(); }

  std::optional<testing::PseudoTerminal> pty;
  std::unique_ptr<TerminalHostBase> host;
};

TEST_F(LongWorkOnPty, CtrlCTypedMeanwhileIsBreakAndOtherKeysWaitForTheNextEntry) {
  type("12\x1b[D");
  pause();
  EXPECT_FALSE(host->break_typed_meanwhile());
  type("3\x03");
  pause();
  EXPECT_TRUE(host->break_typed_meanwhile());
  // What came before the Ctrl-C is still there, in order, until Break discards it.
  EXPECT_EQ(host->read_key(), Key::character('1'));
  EXPECT_EQ(host->read_key(), Key::character('2'));
  EXPECT_EQ(host->read_key(), Key::special(ExtendedKey::left));
  EXPECT_EQ(host->read_key(), Key::character('3'));
}

TEST_F(LongWorkOnPty, AnEndingSignalMeanwhileEndsTheRunWithTheTerminalRestored) {
  struct Case {
    int signal;
    int status;
  };
  for (const Case& c : {Case{SIGTERM, 143}, Case{SIGHUP, 129}, Case{SIGINT, 130}}) {
    SCOPED_TRACE(c.signal);
    if (!host) SetUp();
    pause();
    ASSERT_FALSE(cooked());
    ::raise(c.signal);
    pause();
    try {
      host->break_typed_meanwhile();
      ADD_FAILURE() << "the run went on";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, c.status);
    }
    EXPECT_TRUE(cooked());
    TearDown();
  }
}

}  // namespace
}  // namespace qn
