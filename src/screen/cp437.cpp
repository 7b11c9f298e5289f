/*
 * Converts between code page 437 codes, Unicode characters and UTF-8 text. Two glyph tables cover
 * codes 0 to 31 and 128 to 255, while the codes between map to themselves apart from 127. The
 * reverse lookup searches the forward mapping instead of keeping a full table of its own, so a
 * changed glyph is found in both directions. Reading and writing single UTF-8 characters does not
 * depend on the code page.
 */
#include "screen/cp437.h"

#include <array>

namespace qn {
namespace {

// Kept as written: eight codes a line, sixteen to a row of the code page.
// clang-format off
constexpr std::array<char32_t, 32> low_glyphs = {
    U' ',     U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

// Indexed by code minus 128, so the order of the entries is the mapping; each number gives the
// code of the entry that follows it.
constexpr std::array<char32_t, 128> high_glyphs = {
    // 128
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    // 144
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    // 160
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // 176
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    // 192
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    // 208
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 224
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    // 240
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0'};
// clang-format on

}  // namespace

char32_t cp437_to_unicode(std::uint8_t code) {
  if (code < 32) return low_glyphs[code];
  // Neither table holds 127, and without this line the index code - 128u would wrap to a huge
  // value.
  if (code == 127) return U'\u2302';
  if (code < 127) return static_cast<char32_t>(code);
  return high_glyphs[code - 128u];
}

std::optional<std::uint8_t> unicode_to_cp437(char32_t ch) {
  // A control character keeps its own code, while the glyph shown for that code is found by the
  // search below: U+0001 and U+263A both give 1.
  if (ch < 127) return static_cast<std::uint8_t>(ch);
  // Characters that are commonly typed for a glyph that has another code point.
  switch (ch) {
    case U'\u2126': return std::uint8_t{234};  // OHM SIGN for capital omega
    case U'\u03B2': return std::uint8_t{225};  // beta for sharp s
    case U'\u2205': return std::uint8_t{237};  // empty set for phi
    case U'\u2208': return std::uint8_t{238};  // element of for epsilon
    default: break;
  }
  // Code 0 is left out because its blank already belongs to 32. Code 127 is searched, so U+2302
  // gives 127, whereas U+007F itself matches nothing.
  for (int code = 1; code < 256; ++code) {
    if (code >= 32 && code < 127) continue;
    if (cp437_to_unicode(static_cast<std::uint8_t>(code)) == ch) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}

// Picks the shortest form that holds ch: U+2502 becomes E2 94 82. The value is not checked, so
// callers pass a valid character.
void append_utf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

std::string cp437_to_utf8(std::string_view codes) {
  std::string out;
  // An estimate, not a limit: box-drawing glyphs take three bytes each, and the string grows when
  // needed.
  out.reserve(codes.size() * 2);
  for (char c : codes) append_utf8(out, cp437_to_unicode(static_cast<std::uint8_t>(c)));
  return out;
}

// The caller keeps pos below text.size(), since the lead byte is read before any length check.
std::optional<char32_t> next_utf8(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  int length = 0;
  char32_t ch = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    ch = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    ch = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    ch = lead & 0x07;
  } else {
    // A continuation byte without a lead, or a byte from 0xF8 up, cannot start a character.
    ++pos;
    return std::nullopt;
  }
  if (pos + static_cast<std::size_t>(length) > text.size()) {
    ++pos;
    return std::nullopt;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + static_cast<std::size_t>(i));
    // Only the lead is skipped, so the byte that broke the sequence is read again as a possible
    // start: C3 41 gives nullopt, then 'A'.
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return std::nullopt;
    }
    ch = (ch << 6) | (next & 0x3F);
  }
  static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Refuses values written longer than needed, surrogates and anything past the Unicode range. C0
  // AF decodes to 0x2F, below the 0x80 that two bytes must reach.
  if (ch < smallest[length] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
    ++pos;
    return std::nullopt;
  }
  pos += static_cast<std::size_t>(length);
  return ch;
}

}  // namespace qn
