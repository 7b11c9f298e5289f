/*
 * Checks that the number at the start of a text is read as exactly the expected double, sign
 * included. One parameterised body calls parse_number and compares the result; the suites below
 * feed it pairs of text and value, grouped by syntax, digit count and range. The cases share no
 * state, so a further rule needs just another pair in the fitting suite.
 */
#include "screen/parse_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace qn {
namespace {

struct ParseCase {
  std::string text;
  double value;
};

// The test library finds this function by argument-dependent lookup, so it must stay in the
// namespace of ParseCase. The quotes keep blank and empty texts visible in a failure message.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseNumberTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberTest, ReadsTheLeadingNumber) {
  const double got = parse_number(GetParam().text);
  // There is no tolerance: a result one rounding step away fails.
  EXPECT_EQ(got, GetParam().value);
  // 0.0 and -0.0 compare equal, so the check above cannot tell them apart. This one makes "-0"
  // give -0.0 but "-" and "--5" a plain 0.
  EXPECT_EQ(std::signbit(got), std::signbit(GetParam().value));
}

// Blanks between characters are skipped, so "1 . 5 E 1" reads as 1.5E1 = 15. D marks an exponent
// just as E does, and an exponent without digits is dropped: "5E+" is 5. A second point or a comma
// ends the number.
INSTANTIATE_TEST_SUITE_P(ParseDecimal, ParseNumberTest,
                         ::testing::Values(ParseCase{"12V", 12}, ParseCase{"1 2", 12}, ParseCase{"-.5", -0.5},
                                           ParseCase{"1.2.3", 1.2}, ParseCase{"5E1", 50}, ParseCase{"5d1", 50},
                                           ParseCase{"5e+1", 50}, ParseCase{"25D-1", 2.5}, ParseCase{"1E-7", 1e-7},
                                           ParseCase{"- 5", -5}, ParseCase{"+7", 7}, ParseCase{" \t\n42", 42},
                                           ParseCase{"1\r2\t3\n4", 1234}, ParseCase{"1 . 5 E 1", 15},
                                           ParseCase{"5E", 5}, ParseCase{"5E+", 5}, ParseCase{"5Ex", 5},
                                           ParseCase{"0.5", 0.5}, ParseCase{"12,5", 12}, ParseCase{"--5", 0},
                                           ParseCase{"-0", -0.0}));

// An exponent needs a digit before it, so "E5" and ".E5" are 0 rather than an error.
INSTANTIATE_TEST_SUITE_P(ParseNoDigits, ParseNumberTest,
                         ::testing::Values(ParseCase{"", 0}, ParseCase{"M", 0}, ParseCase{".", 0}, ParseCase{"-", 0},
                                           ParseCase{"E5", 0}, ParseCase{".E5", 0}, ParseCase{"   ", 0},
                                           // a carriage return is a blank inside a number only
                                           ParseCase{"\r5", 0}));

// Type-suffix characters end a decimal number.
INSTANTIATE_TEST_SUITE_P(ParseSuffixes, ParseNumberTest,
                         ::testing::Values(ParseCase{"12!", 12}, ParseCase{"12#3", 12}, ParseCase{"7%", 7},
                                           ParseCase{"1&H5", 1}, ParseCase{"2.5@", 2.5}));

// A bare & means octal, so "&17" is 15 and "&18" stops at the 8, giving 1. Blanks may precede the
// prefix but not follow it. Values are unsigned: "&HFFFF" is 65535, not -1.
INSTANTIATE_TEST_SUITE_P(ParseHexAndOctal, ParseNumberTest,
                         ::testing::Values(ParseCase{"&H1F", 31}, ParseCase{"&h1f", 31}, ParseCase{"&O17", 15},
                                           ParseCase{"&o17", 15}, ParseCase{"&17", 15}, ParseCase{"  &H10", 16},
                                           ParseCase{"&H1G", 1}, ParseCase{"&18", 1}, ParseCase{"&9", 0},
                                           ParseCase{"&", 0}, ParseCase{"&H", 0}, ParseCase{"&H 1F", 0},
                                           ParseCase{"& 17", 0}, ParseCase{"&HFFFF", 65535},
                                           ParseCase{"&H100000000", 4294967296.0},
                                           ParseCase{"&HFFFFFFFFFFFFFFFF", 18446744073709551615.0},
                                           // wider than 64 bits stays at the largest value rather than wrapping
                                           ParseCase{"&H10000000000000000", 18446744073709551615.0},
                                           ParseCase{"&O7777777777777777777777777", 18446744073709551615.0}));

// Only 19 significant digits count: the rest scale (before the point) or vanish
// (after it). Each case lies just above a halfway point between two doubles,
// so reading every digit would round the other way.
INSTANTIATE_TEST_SUITE_P(ParseSignificantDigits, ParseNumberTest,
                         ::testing::Values(ParseCase{"1.0000000000000001110223025", 1.0},
                                           ParseCase{"1180591620717411434497", std::ldexp(1.0, 70)},
                                           ParseCase{"0.000000000000000000001234", 1.234e-21},
                                           ParseCase{"000000000000000000000000001.5", 1.5},
                                           ParseCase{"12345678901234567890123", 1.234567890123456789e22}));

// Overflow gives infinity and underflow gives zero, both keeping the sign. The twenty-digit
// exponents would not fit an integer type, so they must saturate rather than wrap into a plausible
// exponent.
INSTANTIATE_TEST_SUITE_P(ParseBeyondRange, ParseNumberTest,
                         ::testing::Values(ParseCase{"1E400", std::numeric_limits<double>::infinity()},
                                           ParseCase{"-1E400", -std::numeric_limits<double>::infinity()},
                                           ParseCase{"1E-400", 0.0}, ParseCase{"-1E-400", -0.0},
                                           ParseCase{"1E99999999999999999999", std::numeric_limits<double>::infinity()},
                                           ParseCase{"1E-99999999999999999999", 0.0},
                                           ParseCase{std::string(400, '9'), std::numeric_limits<double>::infinity()},
                                           ParseCase{"4.9E-324", std::numeric_limits<double>::denorm_min()}));

}  // namespace
}  // namespace qn
