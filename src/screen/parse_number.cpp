#include "screen/parse_number.h"

#include <cstdlib>
#include <string>

namespace qn {
// PLACEHOLDER
double parse_number(std::string_view text) { return std::strtod(std::string(text).c_str(), nullptr); }
}  // namespace qn
