#pragma once
#include <charconv>
#include <cstdlib>
#include <string>

namespace qn {

// The shape of every JSON object the commands write; raised when a key
// changes its meaning or goes.
inline constexpr int report_format_version = 2;

// A single-precision value as the double of its shortest decimal (0.1, not
// 0.100000001490116), so a JSON writer that prints doubles shortest prints it
// as the reader typed it.
inline double shortest_single(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  *result.ptr = '\0';
  return std::strtod(text, nullptr);
}

}  // namespace qn
