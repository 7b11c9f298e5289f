#pragma once
#include <string>

namespace qn {

// How a single-precision value is written: a sign position (blank or "-"),
// then at most 7 significant digits, no 0 before the point, and the exponent
// form beyond 7 digits before or after the point. No trailing blank.
std::string format_single(float value);

}  // namespace qn
