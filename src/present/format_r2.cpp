#include "present/format_r2.h"

namespace qn {

R2Shown format_r2(float ohms) {
  // Single-precision factors and a single-precision product: 999 shows as
  // .9990001 K, because 0.001f is a little above one thousandth.
  if (ohms < 999.0f) return {ohms, ""};
  if (ohms <= 999999.0f) return {static_cast<float>(ohms * 0.001f), "K"};
  if (ohms < 22100000.0f) return {static_cast<float>(ohms * 0.000001f), "M"};
  return {ohms, ""};
}

}  // namespace qn
