#pragma once
#include "design/design_kind.h"

namespace qn {

// Which output voltages and load currents each design accepts. The rules
// compare single-precision values with single-precision bounds, so entries of
// 1.2 and 1E-7 meet the bounds exactly.
inline bool positive_voltage_accepted(float v) { return v == 5 || v == 9 || v == 12 || v == 15 || v == 24; }
inline bool negative_voltage_accepted(float v) { return v == -5 || v == -9 || v == -12 || v == -15 || v == -24; }
inline bool adjustable_voltage_accepted(float v) { return v >= 1.2f && v <= 37.0f; }
inline bool current_up_to_11_accepted(float a) { return a >= 1e-7f && a <= 11.0f; }
inline bool current_up_to_16_accepted(float a) { return a >= 1e-7f && a <= 16.0f; }

inline bool voltage_accepted(DesignKind kind, float v) {
  switch (kind) {
    case DesignKind::positive: return positive_voltage_accepted(v);
    case DesignKind::negative: return negative_voltage_accepted(v);
    case DesignKind::adjustable: return adjustable_voltage_accepted(v);
  }
  return false;
}

inline bool current_accepted(DesignKind kind, float a) {
  return kind == DesignKind::negative ? current_up_to_16_accepted(a) : current_up_to_11_accepted(a);
}

// The accepted values in words, for messages.
inline const char* accepted_voltages(DesignKind kind) {
  switch (kind) {
    case DesignKind::positive: return "5, 9, 12, 15 or 24";
    case DesignKind::negative: return "-5, -9, -12, -15 or -24";
    case DesignKind::adjustable: return "1.2 to 37";
  }
  return "";
}

inline const char* accepted_currents(DesignKind kind) {
  return kind == DesignKind::negative ? "1e-7 to 16" : "1e-7 to 11";
}

}  // namespace qn
