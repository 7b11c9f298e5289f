#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qn {

// A list of potentiometer values as a person writes it: one value in ohms a
// line, with k or M for kilo- and megohms ("4.7k", "2M"), '#' starting a
// comment, blank lines ignored. The values must be positive, finite and
// strictly ascending.
struct TableValues {
  std::vector<double> values;
  std::string error;  // "LINE: why", naming the first bad line; empty when the list is good
};

TableValues parse_table_values(std::string_view text);

// The values as the table file holds them: 8-byte little-endian doubles.
std::string encode_table(const std::vector<double>& values);

}  // namespace qn
