// The lists of a sweep's voltages and currents: values, comma lists, ranges
// that end where they should, and every way a list is refused.
#include "commands/sweep_lists.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

TEST(SweepLists, ValuesListsAndRanges) {
  struct Case {
    const char* text;
    std::vector<float> values;
  };
  const Case cases[] = {
      {"12", {12}},
      {"5,9,12", {5, 9, 12}},
      {"-5,-24", {-5, -24}},
      {"1:3:1", {1, 2, 3}},
      {"1:3.5:1", {1, 2, 3}},         // TO not reached by a whole step: the last is below it
      {"24:5:-9.5", {24, 14.5f, 5}},  // down, by a negative step
      {"2:2:1", {2}},                 // FROM at TO: one value, whatever the step's sign
      {"2:2:-1", {2}},
      {"0:0.3:0.1", {0, 0.1f, 0.2f, 0.3f}},  // 0.3 / 0.1 falls a rounding short of 3 steps
      {"5,1:2:0.5,7", {5, 1, 1.5f, 2, 7}},
      {"+3,.5,1e-7", {3, 0.5f, 1e-7f}},
  };
  for (const Case& c : cases) {
    const auto parsed = parse_sweep_list("--vout", c.text);
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.failure().message;
    EXPECT_EQ(*parsed, c.values) << c.text;
  }
}

TEST(SweepLists, ARangeOfTenthsEndsAtItsEnd) {
  const auto parsed = parse_sweep_list("--iload", "0.1:5:0.1");
  const auto& values = parsed.value();
  ASSERT_EQ(values.size(), 50u);
  EXPECT_EQ(values.front(), 0.1f);
  EXPECT_EQ(values[29], 3.0f);
  EXPECT_EQ(values.back(), 5.0f);  // neither 4.9 nor a rounding past 5
  const auto long_range = parse_sweep_list("--iload", "0.001:11:0.001").value();
  EXPECT_EQ(long_range.size(), 11000u);
  EXPECT_EQ(long_range.back(), 11.0f);
}

TEST(SweepLists, BadListsAreRefusedNamingTheOption) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"", "--iload '' is not accepted: give a number, a comma list"},
      {"abc", "--iload 'abc' is not accepted"},
      {"5,,9", "--iload '5,,9' is not accepted"},
      {"5,", "--iload '5,' is not accepted"},
      {"1:2", "--iload '1:2' is not accepted"},
      {"1:2:3:4", "--iload '1:2:3:4' is not accepted"},
      {"1:5:x", "--iload '1:5:x' is not accepted"},
      {"5 A", "--iload '5 A' is not accepted"},
      {"inf", "--iload 'inf' is not accepted"},
      {"1e39", "1e39 is beyond single precision"},
      {"1:5:0", "the step of a range cannot be 0"},
      {"1:5:-1", "a step of -1 never gets from 1 to 5; give a step of the other sign"},
      {"5:1:0.5", "a step of 0.5 never gets from 5 to 1"},
      {"0:1:1e-7", "gives more than 1000000 values"},
      {"0:1e300:1e-300", "gives more than 1000000 values"},
      {"0:600000:1,0:600000:1", "gives more than 1000000 values"},
  };
  for (const Case& c : cases) {
    const auto parsed = parse_sweep_list("--iload", c.text);
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.failure().status, 2) << c.text;
    const std::string& message = parsed.failure().message;
    EXPECT_NE(message.find(c.says), std::string::npos) << c.text << ": " << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace qn
