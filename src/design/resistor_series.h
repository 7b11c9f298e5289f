#pragma once
#include <span>

namespace qn {

// The preferred-number series of resistor and capacitor values, as mantissas
// of one decade: E6, E12 and E24 in tenths (10 = 1.0), E96 in hundredths (100 = 1.00).
std::span<const int> e6_mantissas();
std::span<const int> e12_mantissas();
std::span<const int> e24_mantissas();
std::span<const int> e96_mantissas();

// The smallest E6 value at or above `value` (value > 0).
double next_e6_at_or_above(double value);

// Every value of a series from 1 up to 10 million (ohms), ascending; `scale` is
// 10 for mantissas in tenths and 100 for hundredths.
template <typename Visit>
void for_each_series_value(std::span<const int> mantissas, int scale, Visit visit) {
  for (double decade = 1; decade < 1e7; decade *= 10) {
    for (const int mantissa : mantissas) visit(mantissa * decade / scale);
  }
  visit(1e7);
}

}  // namespace qn
