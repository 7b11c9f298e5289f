#pragma once
#include <array>
#include <cstdint>

namespace qn {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  constexpr bool operator==(const Rgb&) const = default;
};

// The standard 16-colour PC palette; a pixel or attribute colour is an index into it.
inline constexpr std::array<Rgb, 16> standard_palette{{
    {0x00, 0x00, 0x00},  // 0 black
    {0x00, 0x00, 0xaa},  // 1 blue
    {0x00, 0xaa, 0x00},  // 2 green
    {0x00, 0xaa, 0xaa},  // 3 cyan
    {0xaa, 0x00, 0x00},  // 4 red
    {0xaa, 0x00, 0xaa},  // 5 magenta
    {0xaa, 0x55, 0x00},  // 6 brown
    {0xaa, 0xaa, 0xaa},  // 7 light grey
    {0x55, 0x55, 0x55},  // 8 dark grey
    {0x55, 0x55, 0xff},  // 9 light blue
    {0x55, 0xff, 0x55},  // 10 light green
    {0x55, 0xff, 0xff},  // 11 light cyan
    {0xff, 0x55, 0x55},  // 12 light red
    {0xff, 0x55, 0xff},  // 13 light magenta
    {0xff, 0xff, 0x55},  // 14 yellow
    {0xff, 0xff, 0xff},  // 15 white
}};

// The palette indices by name, for layouts and drawing.
namespace colour {
inline constexpr int black = 0;
inline constexpr int blue = 1;
inline constexpr int cyan = 3;
inline constexpr int light_grey = 7;
inline constexpr int light_blue = 9;
inline constexpr int yellow = 14;
inline constexpr int white = 15;
}  // namespace colour

}  // namespace qn
