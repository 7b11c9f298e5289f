/*
 * Copies text one UTF-8 character at a time, replacing what a terminal should not receive.
 */
#include "commands/printable_text.h"

#include "commands/utf8_character.h"

#include <cstdint>

namespace qn {
namespace {

constexpr std::string_view replacement = "\xef\xbf\xbd";  // U+FFFD

bool is_control(char32_t code) { return code < 0x20 || (code >= 0x7f && code < 0xa0); }

}  // namespace

std::string printable_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t code = 0;
    const std::size_t length = utf8_character(text, code);
    if (length == 0) {
      // Only one byte is skipped, so decoding resumes at the very next one.
      out += replacement;
      text.remove_prefix(1);
      continue;
    }
    if (is_control(code)) {
      // Newline and tab become '?' too.
      out += '?';
    } else {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace qn
