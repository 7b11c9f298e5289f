#pragma once
#include <string_view>

namespace qn {

// R2 as the adjustable parts list shows it: the number for print_number and
// the unit letter written after it ("K", "M" or none; the ohm glyph follows).
struct R2Shown {
  float value;
  std::string_view unit;
};

// The scale steps at 999 and 999999 ohms, not at 1000 and 1000000, and from
// 22100000 on the value is shown in ohms again.
R2Shown format_r2(float ohms);

}  // namespace qn
