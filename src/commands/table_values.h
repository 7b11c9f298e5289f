#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "design/potentiometer_table.h"

namespace qn {

// A list of potentiometer values as a person writes it: one value in ohms a
// line, with k or M for kilo- and megohms ("4.7k", "2M"), '#' starting a
// comment, blank lines ignored. The values must be positive, finite and
// strictly ascending, each one the table search takes (finite and above 0
// once rounded to single precision, as record_refusal says), and at most
// most_table_values of them. A bad list fails with status 2 and "line N:
// why", naming the first bad line, or "it holds no values".
Expected<std::vector<double>> parse_table_values(std::string_view text);

}  // namespace qn
