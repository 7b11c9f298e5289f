#include "screen/format_single.h"

#include <cstdio>

namespace qn {
// PLACEHOLDER
std::string format_single(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "% .7g", static_cast<double>(value));
  return buffer;
}
}  // namespace qn
