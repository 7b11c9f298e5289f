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
  // Types `bytes` and asks as long work does, often, until the host has taken
  // them in (nothing is left unread on the terminal): whether it saw Break.
  bool typed_during_work(std::string_view bytes) {
    type(bytes);
    EXPECT_TRUE(pty->typed_arrived()) << "the typed bytes never reached the terminal";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool saw_break = false;
    while (pty->typed_unread() && std::chrono::steady_clock::now() < deadline) {
      saw_break = host->break_typed_meanwhile() || saw_break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(pty->typed_unread()) << "the host did not read what was typed";
    return saw_break;
  }
  bool cooked() { return pty->cooked(); }

  std::optional<testing::PseudoTerminal> pty;
  std::unique_ptr<TerminalHostBase> host;
};

TEST_F(LongWorkOnPty, CtrlCTypedMeanwhileIsBreakAndOtherKeysWaitForTheNextEntry) {
  EXPECT_FALSE(typed_during_work("12\x1b[D"));
  EXPECT_TRUE(typed_during_work("3\x03"));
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
    ASSERT_FALSE(cooked());
    ::raise(c.signal);
    // The host looks at most so often: the work asks until it does.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    try {
      while (std::chrono::steady_clock::now() < deadline) {
        host->break_typed_meanwhile();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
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
