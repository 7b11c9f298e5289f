/*
 * Returns a view of one glyph's 16 rows inside font_glyph_bytes, copying nothing.
 */
#include "screen/font.h"

namespace qn {

std::span<const std::uint8_t, glyph_height> glyph_rows(std::uint8_t code) {
  return std::span<const std::uint8_t, glyph_height>(
      font_glyph_bytes.data() + static_cast<std::size_t>(code) * glyph_height, glyph_height);
}

}  // namespace qn
