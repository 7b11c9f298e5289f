#pragma once
// A second way to write a single-precision value, made from the rule alone
// to check the program's formatter against: the exact decimal expansion of
// the value by big-integer arithmetic, rounded to seven significant digits,
// halves away from zero, then laid out in fixed or exponent notation.
#include <array>
#include <bit>
#include <cstdint>
#include <string>

namespace qn::reference {

// A natural number in base 10^9, least significant limb first; 2^24 * 5^149,
// the largest needed, has 112 digits.
class Natural {
 public:
  explicit Natural(std::uint64_t value) {
    do {
      limbs_[used_++] = static_cast<std::uint32_t>(value % base);
      value /= base;
    } while (value != 0);
  }
  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < used_; ++i) {
      const std::uint64_t product = static_cast<std::uint64_t>(limbs_[i]) * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(product % base);
      carry = product / base;
    }
    while (carry != 0) {
      limbs_.at(used_++) = static_cast<std::uint32_t>(carry % base);
      carry /= base;
    }
  }
  // Times 2^count or 5^count, in steps that keep each product within 64 bits.
  void multiply_by_power(std::uint32_t prime, int count) {
    const int per_step = prime == 2 ? 29 : 13;
    std::uint32_t step = 1;
    for (int i = 0; i < per_step; ++i) step *= prime;
    for (; count >= per_step; count -= per_step) multiply(step);
    std::uint32_t rest = 1;
    for (int i = 0; i < count; ++i) rest *= prime;
    multiply(rest);
  }
  std::string decimal() const {
    std::string text = std::to_string(limbs_[used_ - 1]);
    for (std::size_t i = used_ - 1; i-- > 0;) {
      char group[10];
      std::uint32_t limb = limbs_[i];
      for (int d = 8; d >= 0; --d, limb /= 10) group[d] = static_cast<char>('0' + limb % 10);
      text.append(group, 9);
    }
    return text;
  }

 private:
  static constexpr std::uint64_t base = 1'000'000'000;
  std::array<std::uint32_t, 16> limbs_{};
  std::size_t used_ = 0;
};

inline std::string format_single(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const bool negative = (bits >> 31) != 0;
  const int biased = static_cast<int>((bits >> 23) & 0xff);
  const std::uint32_t fraction = bits & 0x7fffff;
  const std::string sign = negative ? "-" : " ";
  if (biased == 255) return sign + (fraction != 0 ? "NaN" : "Inf");
  if (biased == 0 && fraction == 0) return " 0";

  // |value| = significand * 2^power exactly.
  const std::uint32_t significand = biased == 0 ? fraction : (fraction | 0x800000u);
  const int power = (biased == 0 ? 1 : biased) - 150;
  // ... = integer * 10^scale: 2^-n is 5^n / 10^n.
  Natural integer(significand);
  int scale = 0;
  if (power >= 0) {
    integer.multiply_by_power(2, power);
  } else {
    integer.multiply_by_power(5, -power);
    scale = power;
  }
  std::string digits = integer.decimal();

  // Seven significant digits; what follows is at least half a unit exactly when it starts with 5 to 9.
  if (digits.size() > 7) {
    const bool up = digits[7] >= '5';
    scale += static_cast<int>(digits.size()) - 7;
    digits.resize(7);
    if (up) {
      std::size_t i = digits.size();
      while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
      if (i == 0) {
        digits = "1000000";
        ++scale;
      } else {
        ++digits[i - 1];
      }
    }
  }
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++scale;
  }

  const int count = static_cast<int>(digits.size());
  const int before_point = count + scale;
  std::string out = sign;
  if (scale >= -7 && before_point <= 7) {
    if (before_point <= 0) return out + "." + std::string(static_cast<std::size_t>(-before_point), '0') + digits;
    if (scale >= 0) return out + digits + std::string(static_cast<std::size_t>(scale), '0');
    return out + digits.substr(0, static_cast<std::size_t>(before_point)) + "." +
           digits.substr(static_cast<std::size_t>(before_point));
  }
  out += digits.substr(0, 1);
  if (count > 1) out += "." + digits.substr(1);
  const int exponent = scale + count - 1;
  const std::string magnitude = std::to_string(exponent < 0 ? -exponent : exponent);
  return out + "E" + (exponent < 0 ? "-" : "+") + (magnitude.size() < 2 ? "0" : "") + magnitude;
}

}  // namespace qn::reference
