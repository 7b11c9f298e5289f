/*
 * Writes figures by formatting them once to see how they round, then settling the decimals or the
 * prefix from that result. The quantity functions go through scaled(), which takes the figure
 * writer as a parameter, so measured values and ratings share one choice of prefix. Ratings start
 * from a six-digit figure and lose their trailing zeros.
 */
#include "base/readable_number.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

namespace qn {
namespace {

// "-0.00" and the like are zero, and read better without the sign.
std::string without_negative_zero(std::string text) {
  // Any digit other than zero keeps the sign: "-0.05" stays as it is.
  if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

struct Prefix {
  double scale;
  const char* name;
};

constexpr Prefix ohm_prefixes[] = {{1e6, "M"}, {1e3, "k"}, {1, ""}};
constexpr Prefix ampere_prefixes[] = {{1, ""}, {1e-3, "m"}, {1e-6, "\u00b5"}, {1e-9, "n"}};
constexpr Prefix volt_prefixes[] = {{1, ""}, {1e-3, "m"}, {1e-6, "\u00b5"}};

// The prefixes a unit is written with, largest first; none for the rest.
std::span<const Prefix> prefixes_of(std::string_view unit) {
  if (unit == "\u03a9") return ohm_prefixes;
  if (unit == "A") return ampere_prefixes;
  if (unit == "V" || unit == "W") return volt_prefixes;
  return {};
}

// `value` in the unit's largest prefix that leaves at least 1 of it, as
// `number` writes a figure.
template <typename Number>
std::string scaled(double value, std::string_view unit, Number number) {
  const std::span<const Prefix> prefixes = prefixes_of(unit);
  if (prefixes.empty() || !std::isfinite(value) || value == 0) return number(value) + " " + std::string(unit);
  const double magnitude = std::fabs(value);
  // When no prefix leaves at least 1, the smallest is used: 0.2 nA reads "0.200 nA".
  std::size_t chosen = prefixes.size() - 1;
  for (std::size_t i = 0; i < prefixes.size(); ++i) {
    if (magnitude >= prefixes[i].scale) {
      chosen = i;
      break;
    }
  }
  std::string text = number(value / prefixes[chosen].scale);
  // 999.7 mA rounds to 1000 mA: that is 1.00 A.
  const double shown = std::fabs(std::strtod(text.c_str(), nullptr));
  // The printed text is compared because the outcome depends on the writer: 0.9997 A becomes
  // "1000" mA at three digits and moves up, but a rating keeps "999.7" and stays in mA. The check
  // on `chosen` protects the index below it.
  if (chosen > 0 && shown * prefixes[chosen].scale >= prefixes[chosen - 1].scale) {
    --chosen;
    text = number(value / prefixes[chosen].scale);
  }
  return text + " " + prefixes[chosen].name + std::string(unit);
}

std::string quantity(double value, std::string_view unit, int digits) {
  return scaled(value, unit, [digits](double v) { return readable_figure(v, digits); });
}

}  // namespace

std::string readable_figure(double value, int digits) {
  if (std::isnan(value)) return "not a number";
  if (!std::isfinite(value)) return value > 0 ? "infinite" : "-infinite";
  if (value == 0) return "0";
  char text[64];
  // The exponent after rounding to `digits`: 9.996 is 10.0, not 9.996.
  std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
  const int exponent = std::atoi(std::strchr(text, 'e') + 1);
  // At three digits, 0.0741 has exponent -2 and so gets 4 decimals, while 22000 has exponent 4 and
  // gets none. Past the cap of 15 decimals a tiny value prints as zeros, and a negative one then
  // loses its sign below.
  const int decimals = exponent >= digits - 1 ? 0 : std::min(digits - 1 - exponent, 15);
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return without_negative_zero(text);
}

std::string readable_quantity(double value, std::string_view unit) { return quantity(value, unit, 3); }

std::string readable_quantity_beside(double value, double other, std::string_view unit) {
  // 1.5004 beside 1.5 reads the same at three and four digits (1.50, 1.500) and parts at five.
  // Equal values stay at three, and values that agree to six digits still read alike.
  int digits = 3;
  while (digits < 6 && value != other && quantity(value, unit, digits) == quantity(other, unit, digits)) ++digits;
  return quantity(value, unit, digits);
}

std::string readable_rating_quantity(double value, std::string_view unit) {
  return scaled(value, unit, [](double v) { return readable_rating(v); });
}

std::string readable_rating(double value) {
  if (!std::isfinite(value)) return readable_figure(value);
  std::string text = readable_figure(value, 6);
  // Zeros are dropped only after a decimal point, or 100000 would become 1. 35 comes as "35.0000",
  // shrinks to "35." and then loses the point.
  if (text.find('.') != std::string::npos) {
    while (text.ends_with('0')) text.pop_back();
    if (text.ends_with('.')) text.pop_back();
  }
  return without_negative_zero(text);
}

}  // namespace qn
