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
      {5, " 5"},
      {-12, "-12"},
      {1.2f, " 1.2"},
      {0.5f, " .5"},
      {-0.05f, "-.05"},
      {1e-7f, " .0000001"},
      {1.5e-7f, " 1.5E-07"},
      {0.1234567f, " .1234567"},
      {0.01234567f, " 1.234567E-02"},
      {1234567, " 1234567"},
      {12345678, " 1.234568E+07"},
      {10000000, " 1E+07"},
      {22100000, " 2.21E+07"},
      {0, " 0"},
      {-0.0f, " 0"},
      {9999999.5f, " 1E+07"},
      {3.4028235e38f, " 3.402823E+38"},
      {1e-45f, " 1.401298E-45"},
  };
  for (const auto& [value, text] : examples) EXPECT_EQ(reference::format_single(value), text) << value;
}

// One binade of one sign, or a part of it: the sweep comes in parts so that
// the test runner spreads it over the machine.
struct BinadePart {
  const char* name;  // for the test's name
  const char* what;
  std::uint32_t exponent_field;  // the biased exponent; 0 for the subnormals
  std::uint32_t sign;
  std::uint64_t part;  // of parts_per_binade
};
constexpr std::uint64_t parts_per_binade = 2;
constexpr std::uint64_t binade_patterns = std::uint64_t{1} << 23;

void PrintTo(const BinadePart& b, std::ostream* out) {
  *out << (b.sign ? "-" : "+") << b.what << ", part " << b.part + 1 << " of " << parts_per_binade;
}

std::vector<BinadePart> binades_most_at_risk() {
  struct Binade {
    const char* name;
    const char* what;
    std::uint32_t exponent_field;
    bool both_signs;  // elsewhere one side suffices
  };
  const Binade binades[] = {
      {"Subnormals", "the subnormals, the smallest values", 0, true},
      {"NearOneEMinus07", "[2^-24, 2^-23), where 1E-07 and the switch to exponent notation lie", 127 - 24, false},
      {"Half", "[0.5, 1)", 126, false},
      {"One", "[1, 2)", 127, true},
      {"NearOneEPlus07", "[2^23, 2^24), where 1E+07 and the switch to exponent notation lie", 127 + 23, false},
      {"Largest", "[2^127, 2^128), the largest values", 254, false},
  };
  std::vector<BinadePart> parts;
  for (const Binade& binade : binades) {
    for (const std::uint32_t sign : {0u, 0x80000000u}) {
      if (sign != 0 && !binade.both_signs) continue;
      for (std::uint64_t part = 0; part < parts_per_binade; ++part) {
        parts.push_back({binade.name, binade.what, binade.exponent_field, sign, part});
      }
    }
  }
  return parts;
}

class EveryPatternOfTheBinadesMostAtRisk : public ::testing::TestWithParam<BinadePart> {};

TEST_P(EveryPatternOfTheBinadesMostAtRisk, MatchesTheRule) {
  const BinadePart& b = GetParam();
  // The part's share of the binade's patterns, taken `binade_stride` apart.
  const std::uint64_t first = binade_patterns / parts_per_binade * b.part;
  const std::uint64_t count = binade_patterns / parts_per_binade / binade_stride;
  expect_no_mismatch(count, [&](std::uint64_t i) {
    return b.sign | (b.exponent_field << 23) | static_cast<std::uint32_t>(first + i * binade_stride);
  });
}

INSTANTIATE_TEST_SUITE_P(FormatSingleReference, EveryPatternOfTheBinadesMostAtRisk,
                         ::testing::ValuesIn(binades_most_at_risk()), [](const auto& shard) {
                           return std::string(shard.param.name) + (shard.param.sign ? "Negative" : "Positive") +
                                  "Part" + std::to_string(shard.param.part + 1);
                         });

TEST(FormatSingleReference, TenMillionRandomPatterns) {
  constexpr std::uint64_t count = 10'000'000;
  std::vector<std::uint32_t> patterns(count);
  std::mt19937 random(20261223);
  for (std::uint32_t& bits : patterns) bits = static_cast<std::uint32_t>(random());
  expect_no_mismatch(count, [&](std::uint64_t i) { return patterns[i]; });
}

}  // namespace
}  // namespace qn
