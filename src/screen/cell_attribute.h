#pragma once
#include <cstdint>

namespace qn {

// The colours of a text-mode cell, as its attribute byte packs them:
// foreground in bits 0-3, background in bits 4-6, blinking in bit 7.
struct CellAttribute {
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool blinking = false;

  static constexpr CellAttribute decode(std::uint8_t byte) {
    return CellAttribute{static_cast<std::uint8_t>(byte & 0x0f), static_cast<std::uint8_t>((byte >> 4) & 0x07),
                         (byte & 0x80) != 0};
  }

  // The byte for a colour pair: foregrounds 16 to 31 blink, and only the low
  // three bits of the background reach the cell.
  static constexpr std::uint8_t encode(int foreground, int background) {
    const int blink = foreground >= 16 ? 0x80 : 0;
    return static_cast<std::uint8_t>(blink | ((background & 7) << 4) | (foreground & 15));
  }
};

}  // namespace qn
