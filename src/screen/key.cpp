/*
 * Translates between key names and Key values. key_from_name takes a name without braces, and
 * describe_key writes a key as text, with braces around anything that is not a plain character.
 * Both consult one table of names, but work out Ctrl letters and function keys by arithmetic.
 */
#include "screen/key.h"

#include <array>
#include <cctype>
#include <utility>

namespace qn {
namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

constexpr std::array named_keys = {
    NamedKey{"Enter", keys::enter},
    NamedKey{"Esc", keys::escape},
    NamedKey{"Tab", keys::tab},
    NamedKey{"Backspace", keys::backspace},
    NamedKey{"Del", Key::special(ExtendedKey::del)},
    NamedKey{"Ins", Key::special(ExtendedKey::insert)},
    NamedKey{"Home", Key::special(ExtendedKey::home)},
    NamedKey{"End", Key::special(ExtendedKey::end)},
    NamedKey{"PgUp", Key::special(ExtendedKey::page_up)},
    NamedKey{"PgDn", Key::special(ExtendedKey::page_down)},
    NamedKey{"Up", Key::special(ExtendedKey::up)},
    NamedKey{"Down", Key::special(ExtendedKey::down)},
    NamedKey{"Left", Key::special(ExtendedKey::left)},
    NamedKey{"Right", Key::special(ExtendedKey::right)},
    NamedKey{"Ctrl-Left", Key::special(ExtendedKey::ctrl_left)},
    NamedKey{"Ctrl-Right", Key::special(ExtendedKey::ctrl_right)},
    NamedKey{"Ctrl-Home", Key::special(ExtendedKey::ctrl_home)},
    NamedKey{"Ctrl-End", Key::special(ExtendedKey::ctrl_end)},
    NamedKey{"Ctrl-PgUp", Key::special(ExtendedKey::ctrl_page_up)},
    NamedKey{"Ctrl-PgDn", Key::special(ExtendedKey::ctrl_page_down)},
    NamedKey{"Ctrl-Break", Key::special(ExtendedKey::ctrl_break)},
    NamedKey{"Ctrl-\\", Key::character(28)},
    NamedKey{"Ctrl-]", Key::character(29)},
    NamedKey{"Ctrl-^", Key::character(30)},
    NamedKey{"Ctrl-_", Key::character(31)},
};

// Compares without regard to case. The casts matter because std::tolower is undefined for a
// negative char.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::optional<Key> key_from_name(std::string_view name) {
  for (const NamedKey& named : named_keys) {
    if (same_name(named.name, name)) return named.key;
  }
  // Exactly one letter may follow the hyphen, in either case: Ctrl-c gives 'C' - 'A' + 1 = 3.
  if (name.size() == 6 && same_name(name.substr(0, 5), "Ctrl-") && std::isalpha(static_cast<unsigned char>(name[5]))) {
    return Key::character(static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(name[5])) - 'A' + 1));
  }
  if ((name.size() == 2 || name.size() == 3) && (name[0] == 'F' || name[0] == 'f')) {
    int number = 0;
    for (char ch : name.substr(1)) {
      if (!std::isdigit(static_cast<unsigned char>(ch))) return std::nullopt;
      number = number * 10 + (ch - '0');
    }
    // F0 and F13 to F99 fall through to nullopt, while a leading zero is accepted, so F05 means
    // F5.
    if (number >= 1 && number <= 12) {
      // Relies on f1 to f12 being consecutive in ExtendedKey: F10 is f1 + 9. describe_key reverses
      // the same offset.
      return Key::special(static_cast<ExtendedKey>(static_cast<int>(ExtendedKey::f1) + number - 1));
    }
  }
  return std::nullopt;
}

std::string describe_key(Key key) {
  if (!key.is_character()) {
    for (const NamedKey& named : named_keys) {
      if (named.key == key) return "{" + std::string(named.name) + "}";
    }
    const int f = static_cast<int>(key.extended) - static_cast<int>(ExtendedKey::f1);
    if (f >= 0 && f < 12) return "{F" + std::to_string(f + 1) + "}";
    // A special key that is neither in the table nor a function key.
    return "{?}";
  }
  // Codes 13, 8 and 9 are also Ctrl-M, Ctrl-H and Ctrl-I, so they must be matched before the Ctrl
  // range below; Ctrl-H is therefore written {Backspace}.
  switch (key.code) {
    case 13: return "{Enter}";
    case 8: return "{Backspace}";
    case 9: return "{Tab}";
    case 27: return "{Esc}";
    default: break;
  }
  if (key.code >= 1 && key.code <= 26) return std::string("{Ctrl-") + static_cast<char>('A' + key.code - 1) + "}";
  if (key.code >= 32 && key.code < 127) {
    // Doubled so that a typed brace differs from the start of a braced name.
    if (key.code == '{') return "{{";
    return std::string(1, static_cast<char>(key.code));
  }
  // Code 0, codes 28 to 31 and those from 127 up are written by number, such as {#28}.
  return "{#" + std::to_string(key.code) + "}";
}

}  // namespace qn
