#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace qn {

// The 8x16 glyphs of code page 437, 16 bytes per glyph in code order, top row
// first, bit 7 the leftmost pixel (embedded at build time from console-data).
extern const std::array<std::uint8_t, 4096> font_glyph_bytes;

inline constexpr int glyph_width = 8;
inline constexpr int glyph_height = 16;

// The 16 pixel rows of the glyph for one character code.
std::span<const std::uint8_t, glyph_height> glyph_rows(std::uint8_t code);

// Whether a glyph sets the pixel at (x, y) of its cell: x 0-7 from the left, y 0-15 from the top.
inline bool glyph_pixel(std::span<const std::uint8_t, glyph_height> rows, int x, int y) {
  return ((rows[static_cast<std::size_t>(y)] >> (7 - x)) & 1) != 0;
}

}  // namespace qn
