/*
 * Turns script text into keys in one pass from left to right and stops at the first thing it
 * cannot read, so the caller gets either the whole list or an error, never part of a list. A
 * single byte offset drives the pass, and each branch must move it past what it has read before
 * the loop comes round.
 */
#include "screen/key_script.h"

#include <charconv>
#include <string>

#include "screen/cp437.h"

namespace qn {
namespace {

// A name as a message shows it: a control character inside (a line break
// between the braces) is written as \xHH, so the message stays on one line.
std::string shown_name(std::string_view name) {
  std::string out = "{";
  for (const char ch : name) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the test below, so UTF-8
    // letters would be escaped too.
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7f) {
      static constexpr char hex[] = "0123456789abcdef";
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 0xf];
    } else {
      out += ch;
    }
  }
  return out + "}";
}

}  // namespace

std::variant<std::vector<Key>, KeyScriptError> parse_key_script(std::string_view script) {
  std::vector<Key> keys;
  std::size_t pos = 0;
  // Counts bytes from 1: after a two-byte character at the start, the next is character 3.
  const auto error = [&](std::size_t at, const std::string& what) {
    return KeyScriptError{"key script, character " + std::to_string(at + 1) + ": " + what};
  };
  while (pos < script.size()) {
    const std::size_t start = pos;
    const char ch = script[pos];
    if (ch == '\n' || ch == '\r') {
      ++pos;
      continue;
    }
    if (ch == '{') {
      // Tested before the search for '}', so "{{a}" types a brace, an a and a closing brace.
      if (pos + 1 < script.size() && script[pos + 1] == '{') {
        keys.push_back(Key::character('{'));
        pos += 2;
        continue;
      }
      const std::size_t close = script.find('}', pos + 1);
      if (close == std::string_view::npos) return error(start, "a '{' without its '}' (write {{ for a brace)");
      const std::string_view name = script.substr(pos + 1, close - pos - 1);
      pos = close + 1;
      if (!name.empty() && name[0] == '#') {
        int code = -1;
        const std::string_view digits = name.substr(1);
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
        // The end test refuses "12x", where parsing stops early; the range test keeps 256 from
        // narrowing to 0.
        if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size() || code < 0 || code > 255) {
          return error(start, shown_name(name) + " is not a character code from {#0} to {#255}");
        }
        keys.push_back(Key::character(static_cast<std::uint8_t>(code)));
        continue;
      }
      const std::optional<Key> key = key_from_name(name);
      if (!key) return error(start, "unknown key name " + shown_name(name));
      keys.push_back(*key);
      continue;
    }
    // Only this call moves pos on here, so errors use start.
    const std::optional<char32_t> unicode = next_utf8(script, pos);
    if (!unicode) return error(start, "not valid UTF-8");
    const std::optional<std::uint8_t> code = unicode_to_cp437(*unicode);
    if (!code) {
      std::string shown;
      append_utf8(shown, *unicode);
      return error(start, "'" + shown + "' has no code page 437 character code");
    }
    keys.push_back(Key::character(*code));
  }
  return keys;
}

}  // namespace qn
