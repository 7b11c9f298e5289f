#pragma once
#include <string>
#include <string_view>

namespace qn {

// How the reports write a figure for a person to read.

// Three significant digits in plain decimal: 0.741, 7.50, 15.4, 240; whole
// numbers from 1000 on (22000, not 2.2e+04); "infinite" rather than "inf",
// and no "-0".
std::string readable_figure(double value, int digits = 3);

// A figure with its unit, scaled by the engineering prefix the unit takes:
// 100 kΩ, 2 MΩ, 5.21 mA, 50.0 µA, 741 mV, 45.0 mW. Units that are not
// scaled in practice (VA, Hz, °C, °C/W, %) are never given one, so there is
// no µVA.
std::string readable_quantity(double value, std::string_view unit);

// The same, with as many more digits (up to six) as it takes not to read the
// same as `other` when the two differ: 1.505 A beside a 1.5 A rating is
// "1.51 A", and 1.5004 A is "1.5004 A", never "1.50 A, above its 1.5 A".
std::string readable_quantity_beside(double value, double other, std::string_view unit);

// A figure as a datasheet or the user gave it: up to six significant
// digits, no trailing zeros, never an exponent (1.5, 35, 100000, 0.05).
std::string readable_rating(double value);

// A rating with its unit, scaled as readable_quantity() scales: 100 mA, 1.5 A.
std::string readable_rating_quantity(double value, std::string_view unit);

}  // namespace qn
