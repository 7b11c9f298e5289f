#include "screen/format_single.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace qn {
namespace {

constexpr int kept_digits = 7;

// The digits of a nonzero magnitude rounded to at most seven significant
// digits, halves away from zero, without trailing zeros: value = digits * 10^exponent.
struct RoundedDigits {
  std::string digits;
  int exponent = 0;
};

RoundedDigits round_to_seven(float magnitude) {
  // A float widened to double keeps its value, and 120 digits hold the whole
  // exact decimal expansion of any float (the smallest one has 105 significant digits).
  char buffer[160];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(magnitude), std::chars_format::scientific, 120);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  // text is "d.ddd...e+XX"
  const std::size_t e_at = text.find('e');
  const int scientific_exponent = std::atoi(std::string(text.substr(e_at + 1)).c_str());
  std::string digits;
  digits.push_back(text[0]);
  digits.append(text.substr(2, kept_digits - 1));
  int exponent = scientific_exponent - (kept_digits - 1);

  // The expansion is exact, so a next digit of 5 or more means at least half a unit.
  if (text[2 + kept_digits - 1] >= '5') {
    int i = kept_digits - 1;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
      digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++digits[static_cast<std::size_t>(i)];
    } else {
      // 9999999.5 becomes 10000000: one digit more, so one power of ten more.
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  return {digits, exponent};
}

}  // namespace

std::string format_single(float value) {
  if (value == 0.0f) return " 0";
  std::string out(1, std::signbit(value) ? '-' : ' ');
  // Never produced by the program's own numbers; written plainly rather than misread as digits.
  if (std::isnan(value)) return out + "NaN";
  if (std::isinf(value)) return out + "Inf";

  const RoundedDigits rounded = round_to_seven(std::fabs(value));
  const std::string& d = rounded.digits;
  const int n = static_cast<int>(d.size());
  const int e = rounded.exponent;
  const int whole = n + e;  // digits before the point

  if (e >= -kept_digits && whole <= kept_digits) {
    if (whole <= 0) {
      out += '.';
      out.append(static_cast<std::size_t>(-whole), '0');
      out += d;
    } else if (whole < n) {
      out.append(d, 0, static_cast<std::size_t>(whole));
      out += '.';
      out.append(d, static_cast<std::size_t>(whole));
    } else {
      out += d;
      out.append(static_cast<std::size_t>(e), '0');
    }
    return out;
  }

  out += d[0];
  if (n > 1) {
    out += '.';
    out.append(d, 1);
  }
  const int shown_exponent = e + n - 1;
  out += 'E';
  out += shown_exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(shown_exponent);
  if (magnitude < 10) out += '0';
  out += std::to_string(magnitude);
  return out;
}

}  // namespace qn
