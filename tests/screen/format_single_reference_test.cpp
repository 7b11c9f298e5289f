// The formatter against a second implementation made from the rule alone
// (exact big-integer expansion, not the formatter's method): every pattern of
// the binades where the notation or the rounding is most at risk, and ten
// million random patterns. tools/format_single_sweep does all 2^32.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/format_single_sweep.h"

namespace qn {
namespace {

// A few threads: the other tests run beside this one.
unsigned sweep_threads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }

// The sanitizer build runs some thirty times slower: it takes every 16th pattern of a binade.
#ifdef QN_SANITIZED_BUILD
constexpr std::uint64_t binade_stride = 16;
#else
constexpr std::uint64_t binade_stride = 1;
#endif

std::uint64_t expect_no_mismatch(std::uint64_t count, const std::function<std::uint32_t(std::uint64_t)>& pattern) {
  int shown = 0;
  const std::uint64_t mismatches = reference::sweep(count, pattern, sweep_threads(), [&](const reference::Mismatch& m) {
    if (++shown > 10) return;
    char bits[16];
    std::snprintf(bits, sizeof bits, "0x%08" PRIx32, m.bits);
    ADD_FAILURE() << bits << ": the program writes '" << m.program << "', the rule '" << m.reference << "'";
  });
  EXPECT_EQ(mismatches, 0u);
  return mismatches;
}

TEST(FormatSingleReference, TheReferenceGivesTheWorkedExamples) {
  const std::pair<float, const char*> examples[] = {
      {5, " 5"},           {-12, "-12"},           {1.2f, " 1.2"},           {0.5f, " .5"},
      {-0.05f, "-.05"},    {1e-7f, " .0000001"},   {1.5e-7f, " 1.5E-07"},    {0.1234567f, " .1234567"},
      {0.01234567f, " 1.234567E-02"}, {1234567, " 1234567"}, {12345678, " 1.234568E+07"},
      {10000000, " 1E+07"}, {22100000, " 2.21E+07"}, {0, " 0"}, {-0.0f, " 0"},
      {9999999.5f, " 1E+07"}, {3.4028235e38f, " 3.402823E+38"}, {1e-45f, " 1.401298E-45"},
  };
  for (const auto& [value, text] : examples) EXPECT_EQ(reference::format_single(value), text) << value;
}

TEST(FormatSingleReference, EveryPatternOfTheBinadesMostAtRisk) {
  struct Binade {
    const char* name;
    std::uint32_t exponent_field;  // the biased exponent; 0 for the subnormals
  };
  const Binade binades[] = {
      {"the subnormals, the smallest values", 0},
      {"[2^-24, 2^-23), where 1E-07 and the switch to exponent notation lie", 127 - 24},
      {"[0.5, 1)", 126},
      {"[1, 2)", 127},
      {"[2^23, 2^24), where 1E+07 and the switch to exponent notation lie", 127 + 23},
      {"[2^127, 2^128), the largest values", 254},
  };
  for (const Binade& binade : binades) {
    SCOPED_TRACE(binade.name);
    for (const std::uint32_t sign : {0u, 0x80000000u}) {
      if (sign != 0 && binade.exponent_field != 0 && binade.exponent_field != 127) continue;  // one negative side suffices
      expect_no_mismatch((std::uint64_t{1} << 23) / binade_stride, [&](std::uint64_t i) {
        return sign | (binade.exponent_field << 23) | static_cast<std::uint32_t>(i * binade_stride);
      });
    }
  }
}

TEST(FormatSingleReference, TenMillionRandomPatterns) {
  constexpr std::uint64_t count = 10'000'000;
  std::vector<std::uint32_t> patterns(count);
  std::mt19937 random(20261223);
  for (std::uint32_t& bits : patterns) bits = static_cast<std::uint32_t>(random());
  expect_no_mismatch(count, [&](std::uint64_t i) { return patterns[i]; });
}

}  // namespace
}  // namespace qn
