#pragma once
#include <cmath>
#include <limits>

namespace qn {

// A double rounded to the nearest single-precision value. Beyond the largest
// float, by half a step or more, the nearest value is an infinity; the plain
// conversion would leave that case undefined.
inline float nearest_single(double value) {
  constexpr double largest = std::numeric_limits<float>::max();
  constexpr double half_step = 0x1p103;  // half the spacing of floats near the largest one
  if (value >= largest + half_step) return std::numeric_limits<float>::infinity();
  if (value <= -(largest + half_step)) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

}  // namespace qn
