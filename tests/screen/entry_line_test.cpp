/*
 * Checks how one typed line becomes a single item, with one table for plain lines and one for
 * lines that open with a quote.
 */
#include "screen/entry_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qn {
namespace {

struct SplitCase {
  std::string line;
  // An empty string is an accepted, empty item and differs from a refusal.
  std::optional<std::string> item;  // nullopt: the line is refused
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << '[' << c.line << ']'; }

class EntryLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(EntryLineTest, YieldsOneItem) { EXPECT_EQ(split_entry_line(GetParam().line), GetParam().item); }

// Outer blanks go and inner ones stay, but tabs are kept. A quote after the first character is
// plain text, and a comma refuses the line.
INSTANTIATE_TEST_SUITE_P(EntryUnquoted, EntryLineTest,
                         ::testing::Values(SplitCase{"12", "12"}, SplitCase{"  m  ", "m"}, SplitCase{"", ""},
                                           SplitCase{"     ", ""}, SplitCase{"Ab c ", "Ab c"},
                                           SplitCase{"a\"b\"", "a\"b\""}, SplitCase{"12,5", std::nullopt},
                                           SplitCase{"12,", std::nullopt}, SplitCase{" ,", std::nullopt},
                                           SplitCase{"\t12\t", "\t12\t"}));

// Quotes protect commas and blanks, and a missing closing quote takes the rest of the line. After
// a closing quote only blanks may follow, so a doubled quote is refused.
INSTANTIATE_TEST_SUITE_P(EntryQuoted, EntryLineTest,
                         ::testing::Values(SplitCase{"\"a,b\"", "a,b"}, SplitCase{"  \" x , y \"   ", " x , y "},
                                           SplitCase{"\"rest, of line", "rest, of line"}, SplitCase{"\"", ""},
                                           SplitCase{"\"\"", ""}, SplitCase{"\"a\"x", std::nullopt},
                                           SplitCase{"\"a\" x", std::nullopt}, SplitCase{"\"a\",b", std::nullopt},
                                           SplitCase{"\"a\"\"", std::nullopt}));

}  // namespace
}  // namespace qn
