#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qn {

// The Unicode character that shows the code page 437 glyph of a code.
// Code 0 shows as a blank.
char32_t cp437_to_unicode(std::uint8_t code);

// The code whose glyph is this character, if code page 437 has it. Control
// characters below 32 stand for their own codes (they are what types them).
std::optional<std::uint8_t> unicode_to_cp437(char32_t ch);

// Every code's glyph as UTF-8.
std::string cp437_to_utf8(std::string_view codes);

void append_utf8(std::string& out, char32_t ch);

// One UTF-8 character from text at pos; pos moves past it. Malformed input
// gives nullopt and moves pos one byte on.
std::optional<char32_t> next_utf8(std::string_view text, std::size_t& pos);

}  // namespace qn
