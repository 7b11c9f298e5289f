/*
 * Builds the quoted form of a value in one pass, decoding a character at a time and choosing
 * between an escape and the bytes as they stand. The count of characters shown, not the length of
 * the output, decides where the value is cut.
 */
#include "commands/quoted_value.h"

#include "commands/utf8_character.h"

#include <cstdint>
#include <cstdio>

namespace qn {
namespace {

// Controls, and the format characters that end a line or turn the text's
// direction, so that what follows them reads other than it was typed.
bool needs_escape(char32_t code) {
  return code < 0x20 || (code >= 0x7f && code < 0xa0) || code == 0x200e || code == 0x200f ||
         (code >= 0x2028 && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069);
}

std::string escape(char32_t code) {
  switch (code) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: break;
  }
  char text[16];
  if (code < 0x80) {
    std::snprintf(text, sizeof text, "\\x%02x", static_cast<unsigned>(code));
  } else {
    // Four digits are enough: the highest code needs_escape accepts is 0x2069.
    std::snprintf(text, sizeof text, "\\u%04x", static_cast<unsigned>(code));
  }
  return text;
}

}  // namespace

std::string quoted_value(std::string_view value) {
  std::string out = "'";
  std::string_view rest = value;
  // An escape or a stray byte counts as one character, however many it prints.
  for (std::size_t shown = 0; !rest.empty() && shown < quoted_value_characters; ++shown) {
    char32_t code = 0;
    const std::size_t length = utf8_character(rest, code);
    if (length == 0) {
      char text[8];
      std::snprintf(text, sizeof text, "\\x%02x", static_cast<unsigned>(static_cast<std::uint8_t>(rest.front())));
      out += text;
      rest.remove_prefix(1);
      continue;
    }
    if (code == '\'' || code == '\\') {
      out += '\\';
      out += static_cast<char>(code);
    } else if (needs_escape(code)) {
      out += escape(code);
    } else {
      out.append(rest.substr(0, length));
    }
    rest.remove_prefix(length);
  }
  // Forty letters are quoted whole; forty-one show forty, then the ellipsis and "(41 bytes)".
  if (rest.empty()) return out + "'";
  return out + "\u2026' (" + std::to_string(value.size()) + " bytes)";
}

}  // namespace qn
