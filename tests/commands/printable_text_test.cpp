// Outside text made safe for a terminal: what could act as a control is
// shown as '?', what is no UTF-8 as U+FFFD, and every character stays.
#include "commands/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace qn {
namespace {

TEST(PrintableText, ControlsBecomeMarksAndStrayBytesTheReplacementCharacter) {
  const std::string fffd = "\xef\xbf\xbd";
  const std::string every_length =
      "4.7 k\xce\xa9 \xc2\xb5"
      "F \xe2\x80\x94 \xf0\x9f\x94\x8c";
  struct Case {
    const char* what;
    std::string text;
    std::string printed;
  };
  const Case cases[] = {
      {"plain", "stage.cir", "stage.cir"},
      {"characters of every length", every_length, every_length},
      {"C0 controls", std::string("a\x1b[2Jb\x07\n\t\r", 10) + std::string(1, '\0'), "a?[2Jb?????"},
      {"DEL",
       "a\x7f"
       "b",
       "a?b"},
      {"C1 controls as characters",
       "a\xc2\x9b"
       "2J\xc2\x85",
       "a?2J?"},
      {"a byte that begins nothing",
       "a\xff\x80"
       "b",
       "a" + fffd + fffd + "b"},
      {"an 8-bit CSI",
       "\x9b"
       "2J",
       fffd + "2J"},
      {"an overlong form", "\xc0\x80", fffd + fffd},
      {"a surrogate", "\xed\xa0\x80", fffd + fffd + fffd},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", fffd + fffd + fffd + fffd},
      {"cut short at the end", "ok\xe2\x82", "ok" + fffd + fffd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(printable_text(c.text), c.printed);
  }
}

}  // namespace
}  // namespace qn
