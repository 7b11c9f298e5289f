#include "commands/quoted_value.h"

#include <gtest/gtest.h>

#include <string>

namespace qn {
namespace {

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(QuotedValue, ShowsWhatWasTypedOnOneLineAndCutsItShort) {
  struct Case {
    std::string value;
    std::string quoted;
  };
  const std::string forty(40, '7');
  const Case cases[] = {
      {"12V", "'12V'"},
      {"", "''"},
      {"1\n2", "'1\\n2'"},
      {"a\tb\rc", "'a\\tb\\rc'"},
      {"\x1b[2J", "'\\x1b[2J'"},
      {"\x7f", "'\\x7f'"},
      {"it's", "'it\\'s'"},
      {"C:\\KALDORIN", "'C:\\\\KALDORIN'"},
      // A C1 control, a line separator and a turn of direction are controls too; other letters are not.
      {"\u0085x\u2028y\u202e", "'\\u0085x\\u2028y\\u202e'"},
      {"15\u00b0 \u03a9", "'15\u00b0 \u03a9'"},
      // Bytes that are no UTF-8: a lone continuation, a lead cut short, an overlong form.
      {"\x80", "'\\x80'"},
      {"\xc3", "'\\xc3'"},
      {"\xc0\xaf", "'\\xc0\\xaf'"},
      {forty, "'" + forty + "'"},
      {forty + "8", "'" + forty + "\u2026' (41 bytes)"},
      {std::string(100000, '1'), "'" + std::string(40, '1') + "\u2026' (100000 bytes)"},
      // Characters are counted, not bytes, and never cut in two.
      {repeated("\u00e9", 41), "'" + repeated("\u00e9", 40) + "\u2026' (82 bytes)"},
      // An escape counts as the one character it stands for.
      {repeated("\n", 45), "'" + repeated("\\n", 40) + "\u2026' (45 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quoted);
    EXPECT_EQ(quoted_value(c.value), c.quoted);
  }
}

}  // namespace
}  // namespace qn
