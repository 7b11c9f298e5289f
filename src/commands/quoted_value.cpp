#include "commands/quoted_value.h"

#include <cstdint>
#include <cstdio>

namespace qn {
namespace {

// The length of the well-formed UTF-8 character at the front of `text`, and
// its code point; 0 when the first byte begins none.
std::size_t utf8_character(std::string_view text, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  std::size_t length = 0;
  char32_t least = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    least = 0x80;
    code = lead & 0x1fu;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    least = 0x800;
    code = lead & 0x0fu;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    least = 0x10000;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0u) != 0x80u) return 0;
    code = (code << 6) | (byte(i) & 0x3fu);
  }
  if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return length;
}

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
    std::snprintf(text, sizeof text, "\\u%04x", static_cast<unsigned>(code));
  }
  return text;
}

}  // namespace

std::string quoted_value(std::string_view value) {
  std::string out = "'";
  std::string_view rest = value;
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
  if (rest.empty()) return out + "'";
  return out + "\u2026' (" + std::to_string(value.size()) + " bytes)";
}

}  // namespace qn
