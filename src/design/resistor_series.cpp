/*
 * Holds the E6 to E96 mantissas as constant arrays, lends them out as spans, and rounds a value up
 * to the next E6 step. The spans view arrays of static storage, so they stay valid for the whole
 * run and callers copy nothing.
 */
#include "design/resistor_series.h"

#include <array>
#include <cmath>

namespace qn {
namespace {

constexpr std::array<int, 6> e6{10, 15, 22, 33, 47, 68};
constexpr std::array<int, 12> e12{10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
constexpr std::array<int, 24> e24{10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                                  33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};
constexpr std::array<int, 96> e96{100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
                                  147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
                                  215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
                                  316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
                                  464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
                                  681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};

}  // namespace

std::span<const int> e6_mantissas() { return e6; }
std::span<const int> e12_mantissas() { return e12; }
std::span<const int> e24_mantissas() { return e24; }
std::span<const int> e96_mantissas() { return e96; }

// Walks the E6 steps upward from the value's own decade and returns the first that reaches it. For
// 470 the decade is 10, and 47 × 10 is returned.
double next_e6_at_or_above(double value) {
  double decade = std::pow(10.0, std::floor(std::log10(value)) - 1);  // so a mantissa of 10 is 10^floor
  // A second pass is needed for values between 68 and 100 of their decade: 700 starts at decade
  // 10, where 68 × 10 = 680 falls short, and the next pass returns 10 × 100 = 1000.
  for (int step = 0; step < 3; ++step, decade *= 10) {
    for (const int mantissa : e6) {
      const double candidate = mantissa * decade;
      // A value a rounding error above an E6 step is that step.
      if (candidate >= value * (1 - 1e-12)) return candidate;
    }
  }
  return 100 * decade;
}

}  // namespace qn
