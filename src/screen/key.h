#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qn {

// Keys that give no character code. Everything that does (letters, Enter = 13,
// Backspace = 8, Tab = 9, Esc = 27, Ctrl-A = 1 ... Ctrl-_ = 31) is a character key.
// Kept as written: the keys in their groups, a group a line.
// clang-format off
enum class ExtendedKey : std::uint8_t {
  none,
  up, down, left, right,
  home, end, page_up, page_down,
  insert, del,
  ctrl_left, ctrl_right, ctrl_home, ctrl_end, ctrl_page_up, ctrl_page_down,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  ctrl_break,
};
// clang-format on

struct Key {
  ExtendedKey extended = ExtendedKey::none;
  std::uint8_t code = 0;  // the character code when extended == none

  static constexpr Key character(std::uint8_t c) { return Key{ExtendedKey::none, c}; }
  static constexpr Key special(ExtendedKey k) { return Key{k, 0}; }
  constexpr bool is_character() const { return extended == ExtendedKey::none; }
  constexpr bool operator==(const Key&) const = default;
};

namespace keys {
inline constexpr Key enter = Key::character(13);
inline constexpr Key backspace = Key::character(8);
inline constexpr Key tab = Key::character(9);
inline constexpr Key escape = Key::character(27);
inline constexpr Key ctrl_c = Key::character(3);
}  // namespace keys

// A readable name for diagnostics and tests: "a", "{Enter}", "{Ctrl-Left}", "{#200}".
std::string describe_key(Key key);

}  // namespace qn

namespace qn {
// The key a script name stands for ("Enter", "Ctrl-Left", "F7", "Ctrl-Q"), any case.
std::optional<Key> key_from_name(std::string_view name);
}  // namespace qn
