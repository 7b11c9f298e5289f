#pragma once
#include <charconv>
#include <string>

namespace qn {

// A single-precision value as the shortest decimal that reads back to it:
// 0.1, not 0.100000001; 12, not 12.000000.
inline std::string shortest_decimal(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace qn
