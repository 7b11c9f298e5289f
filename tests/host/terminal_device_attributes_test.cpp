/*
 * Checks that the terminal's answer to an attributes query is picked out of whatever else arrives
 * with it. The table tests hand fixed byte strings to scan_device_attributes and compare the
 * parsed numbers, the graphics limit and the bytes left for the key decoder. The fixture tests
 * call ask_device_attributes on a raw pseudo-terminal, where the test either has a helper thread
 * write the answer once the query arrives or lets the wait run out.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <thread>

#include "host/terminal/device_attributes.h"
#include "support/pseudo_terminal.h"

namespace qn {
namespace {

using namespace std::chrono_literals;

TEST(DeviceAttributes, AnswersAreFoundAmongKeysAndNothingElseIsTaken) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<std::vector<int>> answer;
    // Looked at only when the scan found an answer, so rows without one carry false. A 4 means
    // sixels only after the first number, which is the class: 62;4 has them, a lone 4 has not.
    bool sixels;
    bool incomplete;
    // Compared only for rows that are not incomplete. A garbled sequence must come back whole,
    // while a graphics answer is removed even when it reports a failure.
    std::string other_bytes;
  };
  const Case cases[] = {
      {"xterm -ti vt340", "\x1b[?63;1;2;4;6;9;15;22c", std::vector<int>{63, 1, 2, 4, 6, 9, 15, 22}, true, false, ""},
      {"xterm", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", std::vector<int>{64, 1, 2, 6, 9, 15, 16, 17, 18, 21, 22, 28},
       false, false, ""},
      {"linux console", "\x1b[?6c", std::vector<int>{6}, false, false, ""},
      {"class 4 is no sixel", "\x1b[?4c", std::vector<int>{4}, false, false, ""},
      {"keys typed around it", "12\x1b[?62;4c\r", std::vector<int>{62, 4}, true, false, "12\r"},
      {"half an answer", "a\x1b[?63;", std::nullopt, false, true, "a"},
      {"just its Esc", "\x1b", std::nullopt, false, true, ""},
      {"an arrow key is no answer", "\x1b[A", std::nullopt, false, false, "\x1b[A"},
      {"garbled: left for the key decoder",
       "\x1b[?6x"
       "b",
       std::nullopt, false, false,
       "\x1b[?6x"
       "b"},
      {"nothing", "", std::nullopt, false, false, ""},
      {"the graphics answer first is no key", "\x1b[?2;0;1000;1000S\x1b[?63;4c", std::vector<int>{63, 4}, true, false,
       ""},
      {"a failed graphics answer is no key either", "\x1b[?2;3;0S\x1b[?63;4c", std::vector<int>{63, 4}, true, false,
       ""},
  };
  for (const Case& c : cases) {
    const AttributesScan scan = scan_device_attributes(c.bytes);
    EXPECT_EQ(scan.answer, c.answer) << c.what;
    EXPECT_EQ(scan.incomplete, c.incomplete) << c.what;
    if (!c.incomplete) {
      EXPECT_EQ(scan.other_bytes, c.other_bytes) << c.what;
    }
    if (scan.answer) {
      EXPECT_EQ(attributes_have_sixels(*scan.answer), c.sixels) << c.what;
    }
  }
}

// The numbers are item, status, width and height: 2;0;1000;1000 gives a limit of 1000 x 1000.
// Status 3, a size of 0 x 0, or item 1 leaves the limit empty.
TEST(DeviceAttributes, TheGraphicsLimitIsTakenOnlyFromASuccessfulAnswer) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<GraphicsLimit> limit;
  };
  const Case cases[] = {
      {"xterm's default", "\x1b[?2;0;1000;1000S\x1b[?63;4c", GraphicsLimit{1000, 1000}},
      {"a failure", "\x1b[?2;3;0S\x1b[?63;4c", std::nullopt},
      {"a zero size", "\x1b[?2;0;0;0S\x1b[?63;4c", std::nullopt},
      {"the colour registers' answer", "\x1b[?1;0;256S\x1b[?63;4c", std::nullopt},
      {"none", "\x1b[?63;4c", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(scan_device_attributes(c.bytes).graphics_limit, c.limit) << c.what;
}

// The query on a pseudo-terminal whose far end answers as a test tells it.
class AttributesOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    terminal = pty.terminal();
    emulator = pty.emulator();
    // Raw mode passes bytes on without waiting for a newline. The answers here contain none, so a
    // line-buffered terminal would hold them back.
    termios raw{};
    ::tcgetattr(terminal, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(terminal, TCSANOW, &raw);
  }
  // Waits for the query, then sends `answer` in pieces `delay` apart.
  std::thread answer_with(std::vector<std::string> pieces, std::chrono::milliseconds delay) {
    // The thread reaches the fixture through this, so a test must join it before it ends.
    return std::thread([this, pieces = std::move(pieces), delay] {
      char query[16];
      pollfd fd{emulator, POLLIN, 0};
      // After 2 s without a query, or if the read does not give exactly 3 bytes, nothing is sent
      // and the asking side runs into its own timeout.
      if (::poll(&fd, 1, 2000) <= 0 || ::read(emulator, query, sizeof query) != 3) return;
      for (const std::string& piece : pieces) {
        std::this_thread::sleep_for(delay);
        [[maybe_unused]] const ssize_t n = ::write(emulator, piece.data(), piece.size());
      }
    });
  }
  testing::PseudoTerminal pty;
  int emulator = -1;
  int terminal = -1;
};

TEST_F(AttributesOnPty, AnAnswerInTimeIsReadAndKeysAroundItKept) {
  // The answer comes in two pieces; the wait, long as it is, ends with the answer.
  std::thread far_end = answer_with({"x\x1b[?63;",
                                     "4c"
                                     "y"},
                                    20ms);
  const AttributesReply reply = ask_device_attributes(terminal, 10s);
  far_end.join();
  ASSERT_TRUE(reply.answer);
  EXPECT_TRUE(attributes_have_sixels(*reply.answer));
  EXPECT_EQ(reply.other_bytes.substr(0, 1), "x");
}

TEST_F(AttributesOnPty, NoAnswerEndsTheWaitAtTheTimeout) {
  // A key typed before the question is there to read when the wait begins.
  ASSERT_TRUE(pty.type("k"));
  ASSERT_TRUE(pty.typed_arrived());
  const auto start = std::chrono::steady_clock::now();
  const AttributesReply reply = ask_device_attributes(terminal, 150ms);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(reply.answer);
  EXPECT_EQ(reply.other_bytes, "k");
  // 10 ms of slack below the 150 ms asked for; the upper bound is wide enough for a busy machine.
  EXPECT_GE(waited, 140ms);
  EXPECT_LT(waited, 10s);
}

}  // namespace
}  // namespace qn
