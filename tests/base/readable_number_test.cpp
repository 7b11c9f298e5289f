/*
 * Holds the written form of numbers in reports: bare figures, quantities with a unit, figures set
 * beside a limit, and ratings. Each test walks a table of values and compares the exact text, so a
 * change in rounding, padding or prefix shows at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/readable_number.h"

namespace qn {
namespace {

TEST(ReadableNumber, FiguresHaveThreeSignificantDigitsAndNoExponent) {
  struct Case {
    double value;
    const char* text;
  };
  // Rounding comes before the decimals are settled: 9.996 becomes 10.0, not 10.00, and 0.09996
  // becomes 0.100. Both zeros lose their sign and their decimals.
  const Case cases[] = {
      {0.741, "0.741"},
      {7.5, "7.50"},
      {15.44, "15.4"},
      {239.6, "240"},
      {22000, "22000"},
      {1234.6, "1235"},
      {9.996, "10.0"},
      {0.09996, "0.100"},
      {1.2499999, "1.25"},
      {-15.26, "-15.3"},
      {-0.0004, "-0.000400"},
      {0, "0"},
      {-0.0, "0"},
      {1e-7, "0.000000100"},
      {std::numeric_limits<double>::infinity(), "infinite"},
      {-std::numeric_limits<double>::infinity(), "-infinite"},
      {std::nan(""), "not a number"},
  };
  for (const Case& c : cases) EXPECT_EQ(readable_figure(c.value), c.text) << c.value;
}

TEST(ReadableNumber, QuantitiesTakeTheirUnitsPrefixes) {
  struct Case {
    double value;
    const char* unit;
    const char* text;
  };
  // The prefix follows the rounded figure: 999.7 ohms is 1.00 k, and 0.9997 A is 1.00 A rather
  // than 1000 mA. VA and degrees Celsius appear without a prefix.
  const Case cases[] = {
      {100000, "\u03a9", "100 k\u03a9"},
      {2e6, "\u03a9", "2.00 M\u03a9"},
      {240, "\u03a9", "240 \u03a9"},
      {0.6599, "\u03a9", "0.660 \u03a9"},
      {999.7, "\u03a9", "1.00 k\u03a9"},
      {0.00521, "A", "5.21 mA"},
      {0.9997, "A", "1.00 A"},
      {1e-7, "A", "100 nA"},
      {523.78, "A", "524 A"},
      {0.741, "V", "741 mV"},
      {-15.0, "V", "-15.0 V"},
      {0.0677, "W", "67.7 mW"},
      {2.3e-6, "VA", "0.00000230 VA"},
      {0, "A", "0 A"},
      {125, "\u00b0C", "125 \u00b0C"},
  };
  for (const Case& c : cases) EXPECT_EQ(readable_quantity(c.value, c.unit), c.text) << c.value << " " << c.unit;
}

TEST(ReadableNumber, AFigureBesideALimitNeverReadsAsTheLimit) {
  EXPECT_EQ(readable_quantity_beside(1.507, 1.5, "A"), "1.51 A");
  // Three digits would give 1.50, the limit's own text, so a fourth is added.
  EXPECT_EQ(readable_quantity_beside(1.505, 1.5, "A"), "1.505 A");
  EXPECT_EQ(readable_quantity_beside(1.5004, 1.5, "A"), "1.5004 A");
  EXPECT_EQ(readable_quantity_beside(1.5, 1.5, "A"), "1.50 A");
  EXPECT_EQ(readable_quantity_beside(0.1000001, 0.1, "A"), "100.000 mA") << "six digits at most";
}

TEST(ReadableNumber, RatingsAreWrittenAsGiven) {
  struct Case {
    double value;
    const char* text;
  };
  // Ratings get no padding and no exponent: 1.5 is not 1.50.
  const Case cases[] = {{1.5, "1.5"}, {35, "35"}, {100000, "100000"}, {1e6, "1000000"}, {0.05, "0.05"}, {-24, "-24"}};
  for (const Case& c : cases) EXPECT_EQ(readable_rating(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace qn
