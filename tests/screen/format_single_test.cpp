#include "screen/format_single.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>

namespace qn {
namespace {

struct FormatCase {
  float value;
  const char* text;
};
// The value to nine digits, which tells every float apart, and what it must read.
void PrintTo(const FormatCase& c, std::ostream* out) {
  *out << std::setprecision(9) << c.value << " as \"" << c.text << '"';
}

class FormatSingleTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatSingleTest, WritesSignAndDigits) {
  EXPECT_EQ(format_single(GetParam().value), GetParam().text) << "value " << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(FormatExamples, FormatSingleTest,
                         ::testing::Values(FormatCase{5.0f, " 5"}, FormatCase{-12.0f, "-12"}, FormatCase{1.2f, " 1.2"},
                                           FormatCase{0.5f, " .5"}, FormatCase{-0.05f, "-.05"},
                                           FormatCase{37.0f + 6.0f, " 43"}, FormatCase{4700.0f * 0.001f, " 4.7"},
                                           FormatCase{1e-7f, " .0000001"}, FormatCase{1.5e-7f, " 1.5E-07"},
                                           FormatCase{0.1234567f, " .1234567"},
                                           FormatCase{0.01234567f, " 1.234567E-02"}, FormatCase{1234567.0f, " 1234567"},
                                           FormatCase{12345678.0f, " 1.234568E+07"}, FormatCase{10000000.0f, " 1E+07"},
                                           FormatCase{22100000.0f, " 2.21E+07"}, FormatCase{0.0f, " 0"}));

// Exact halves round away from zero (a round-half-even printf gives 1234566
// and 123456.8 would still pass, so 1234566.5 is the case that tells them apart).
INSTANTIATE_TEST_SUITE_P(FormatTies, FormatSingleTest,
                         ::testing::Values(FormatCase{1234566.5f, " 1234567"}, FormatCase{-1234566.5f, "-1234567"},
                                           FormatCase{8388607.5f, " 8388608"}, FormatCase{123456.75f, " 123456.8"},
                                           FormatCase{-123456.25f, "-123456.3"},
                                           // just below a half: 123456.6484375 exactly
                                           FormatCase{123456.65f, " 123456.6"}));

// The exact expansion decides, not a shorter decimal that reads back the same:
// 0.00999999977648258 carries into a single digit, and so does 1e-08
// (exactly 9.99999993922529...E-09).
INSTANTIATE_TEST_SUITE_P(FormatCarriesAndBoundaries, FormatSingleTest,
                         ::testing::Values(FormatCase{0.009999999776482582f, " .01"},
                                           FormatCase{9.999999974752427e-07f, " .000001"}, FormatCase{1e-8f, " 1E-08"},
                                           FormatCase{9999999.0f, " 9999999"}, FormatCase{0.99999994f, " .9999999"},
                                           FormatCase{1.234567e-7f, " 1.234567E-07"}, FormatCase{-0.0f, " 0"},
                                           FormatCase{0.3f, " .3"}, FormatCase{1000000.0f, " 1000000"},
                                           FormatCase{1.0f, " 1"},
                                           FormatCase{std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
                                           FormatCase{std::numeric_limits<float>::max(), " 3.402823E+38"},
                                           FormatCase{-std::numeric_limits<float>::max(), "-3.402823E+38"}));

TEST(FormatSingleNonFinite, IsWrittenWithoutDigits) {
  EXPECT_EQ(format_single(std::numeric_limits<float>::infinity()), " Inf");
  EXPECT_EQ(format_single(-std::numeric_limits<float>::infinity()), "-Inf");
  EXPECT_EQ(format_single(std::nanf("")), " NaN");
}

}  // namespace
}  // namespace qn
