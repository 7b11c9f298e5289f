#pragma once
#include <optional>
#include <string_view>

namespace qn {

// The three designs the program makes.
enum class DesignKind { positive, negative, adjustable };

// What each design is called, in one place: the word on the command line (and
// in JSON), the words a netlist's comment uses, and a report's title.
struct DesignKindNames {
  DesignKind kind;
  std::string_view word;
  std::string_view words;
  std::string_view title;
};

inline constexpr DesignKindNames design_kind_names[] = {
    {DesignKind::positive, "positive", "fixed positive", "Fixed positive regulator"},
    {DesignKind::negative, "negative", "fixed negative", "Fixed negative regulator"},
    {DesignKind::adjustable, "adjustable", "adjustable", "Adjustable positive regulator"},
};

constexpr const DesignKindNames& names_of(DesignKind kind) {
  for (const DesignKindNames& names : design_kind_names) {
    if (names.kind == kind) return names;
  }
  return design_kind_names[0];
}

inline const char* design_kind_name(DesignKind kind) { return names_of(kind).word.data(); }

// The design a command-line word names, if any.
constexpr std::optional<DesignKind> design_kind_named(std::string_view word) {
  for (const DesignKindNames& names : design_kind_names) {
    if (names.word == word) return names.kind;
  }
  return std::nullopt;
}

}  // namespace qn
