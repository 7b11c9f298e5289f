#pragma once
#include <string_view>

namespace qn {

// The value of the number a text begins with, 0 if it begins with none:
// decimals with blanks inside, E or D exponents, &H hexadecimal and &O octal.
double parse_number(std::string_view text);

}  // namespace qn
