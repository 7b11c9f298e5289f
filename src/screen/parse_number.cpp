#include "screen/parse_number.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace qn {
namespace {

constexpr int max_significant_digits = 19;
// Far beyond what a double can hold either way, yet safe to add digit counts to.
constexpr int exponent_cap = 100000;

bool is_leading_blank(char ch) { return ch == ' ' || ch == '\t' || ch == '\n'; }
bool is_inner_blank(char ch) { return is_leading_blank(ch) || ch == '\r'; }
bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

int hex_value(char ch) {
  if (is_digit(ch)) return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

// &H and &O numbers are read as unsigned integers of any width; a value that
// would not fit in 64 bits stays at the largest one instead of wrapping.
double parse_radix(std::string_view text, std::size_t pos, unsigned radix) {
  constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (; pos < text.size(); ++pos) {
    const int digit = hex_value(text[pos]);
    if (digit < 0 || static_cast<unsigned>(digit) >= radix) break;
    const auto d = static_cast<std::uint64_t>(digit);
    value = value > (top - d) / radix ? top : value * radix + d;
  }
  return static_cast<double>(value);
}

class DecimalReader {
 public:
  DecimalReader(std::string_view text, std::size_t pos) : text_(text), pos_(pos) {}

  double read() {
    // A carriage return is skipped inside a number but cannot start one.
    if (pos_ < text_.size() && text_[pos_] == '\r') return 0.0;
    bool negative = false;
    // The sign may only stand first; blanks inside the number start only after that.
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
      negative = text_[pos_] == '-';
      ++pos_;
    }
    read_mantissa();
    if (!any_digit_) return 0.0;
    const int exponent = read_exponent();
    return nearest_double(negative, exponent);
  }

 private:
  // The next character that is not an inner blank, or 0 at the end.
  char peek() {
    while (pos_ < text_.size() && is_inner_blank(text_[pos_])) ++pos_;
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }

  void read_mantissa() {
    bool after_point = false;
    for (char ch = peek(); ch != '\0'; ch = peek()) {
      if (ch == '.') {
        if (after_point) return;  // a second point ends the number
        after_point = true;
      } else if (is_digit(ch)) {
        any_digit_ = true;
        take_digit(ch, after_point);
      } else {
        return;
      }
      ++pos_;
    }
  }

  // Leading zeros carry no digits; past 19 significant digits the rest only
  // scale the value (before the point) or are dropped (after it).
  void take_digit(char ch, bool after_point) {
    if (digits_.empty() && ch == '0') {
      if (after_point) shift_ = std::max(shift_ - 1, -exponent_cap);
      return;
    }
    if (static_cast<int>(digits_.size()) < max_significant_digits) {
      digits_.push_back(ch);
      if (after_point) shift_ = std::max(shift_ - 1, -exponent_cap);
    } else if (!after_point) {
      shift_ = std::min(shift_ + 1, exponent_cap);
    }
  }

  // E or D, an optional sign and digits; a letter without digits is exponent 0.
  int read_exponent() {
    const char letter = peek();
    if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') return 0;
    ++pos_;
    bool negative = false;
    const char sign = peek();
    if (sign == '+' || sign == '-') {
      negative = sign == '-';
      ++pos_;
    }
    int value = 0;
    for (char ch = peek(); is_digit(ch); ch = peek()) {
      value = std::min(value * 10 + (ch - '0'), exponent_cap);
      ++pos_;
    }
    return negative ? -value : value;
  }

  // The kept digits go to the library's correctly rounded conversion as one
  // integer and a power of ten, so no rounding error builds up along the way.
  double nearest_double(bool negative, int exponent) const {
    if (digits_.empty()) return negative ? -0.0 : 0.0;
    const int power = shift_ + exponent;
    std::string normal;
    if (negative) normal += '-';
    normal += digits_;
    normal += 'e';
    normal += std::to_string(power);
    double value = 0.0;
    const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
      // Too large gives infinity, too small gives zero, each with its sign.
      const bool too_large = power + static_cast<int>(digits_.size()) - 1 > 0;
      value = too_large ? std::numeric_limits<double>::infinity() : 0.0;
      if (negative) value = -value;
    }
    return value;
  }

  std::string_view text_;
  std::size_t pos_;
  std::string digits_;  // significant digits, at most 19, no leading zero
  int shift_ = 0;       // power of ten that digits_ must be scaled by
  bool any_digit_ = false;
};

}  // namespace

double parse_number(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && is_leading_blank(text[pos])) ++pos;
  if (pos < text.size() && text[pos] == '&') {
    ++pos;
    if (pos < text.size() && (text[pos] == 'H' || text[pos] == 'h')) return parse_radix(text, pos + 1, 16);
    if (pos < text.size() && (text[pos] == 'O' || text[pos] == 'o')) ++pos;
    return parse_radix(text, pos, 8);
  }
  // Type-suffix characters (! # % & @) cannot continue a number, so they simply end it.
  return DecimalReader(text, pos).read();
}

}  // namespace qn
