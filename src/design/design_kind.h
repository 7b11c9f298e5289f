#pragma once

namespace qn {

// The three designs the program makes.
enum class DesignKind { positive, negative, adjustable };

inline const char* design_kind_name(DesignKind kind) {
  switch (kind) {
    case DesignKind::positive:
      return "positive";
    case DesignKind::negative:
      return "negative";
    case DesignKind::adjustable:
      return "adjustable";
  }
  return "";
}

}  // namespace qn
