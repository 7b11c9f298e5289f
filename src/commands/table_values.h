#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qn {

// The most records a table the table command writes or shows may hold: far
// more than any series of potentiometers, little enough to list.
inline constexpr std::size_t most_table_values = 1 << 20;

// A list of potentiometer values as a person writes it: one value in ohms a
// line, with k or M for kilo- and megohms ("4.7k", "2M"), '#' starting a
// comment, blank lines ignored. The values must be positive, finite and
// strictly ascending, each one the table search takes (finite and above 0
// once rounded to single precision, as record_refusal says), and at most
// most_table_values of them.
struct TableValues {
  std::vector<double> values;
  std::string error;  // "LINE: why", naming the first bad line; empty when the list is good
};

TableValues parse_table_values(std::string_view text);

// The values as the table file holds them: 8-byte little-endian doubles.
std::string encode_table(const std::vector<double>& values);

}  // namespace qn
