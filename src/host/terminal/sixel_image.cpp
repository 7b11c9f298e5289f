#include "host/terminal/sixel_image.h"

#include <array>

#include "screen/palette.h"

namespace qn {
namespace {

int percent(std::uint8_t value) { return (value * 100 + 127) / 255; }

// `count` copies of the sixel character `ch`, as a repeat where that is shorter.
void append_run(std::string& out, char ch, int count) {
  if (count >= 4) {
    out += '!';
    out += std::to_string(count);
    out += ch;
  } else {
    out.append(static_cast<std::size_t>(count), ch);
  }
}

}  // namespace

std::string sixel_image(const std::vector<std::uint8_t>& indices, int width, int height) {
  std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
  for (int i = 0; i < 16; ++i) {
    const Rgb c = standard_palette[static_cast<std::size_t>(i)];
    out += '#' + std::to_string(i) + ";2;" + std::to_string(percent(c.red)) + ';' + std::to_string(percent(c.green)) +
           ';' + std::to_string(percent(c.blue));
  }
  // For each colour, the six bits of every column of the band in that colour.
  std::array<std::vector<std::uint8_t>, 16> bits;
  for (auto& colour : bits) colour.assign(static_cast<std::size_t>(width), 0);
  for (int top = 0; top < height; top += 6) {
    std::array<bool, 16> used{};
    for (auto& colour : bits) std::fill(colour.begin(), colour.end(), std::uint8_t{0});
    for (int k = 0; k < 6 && top + k < height; ++k) {
      const std::uint8_t* row = indices.data() + static_cast<std::size_t>(top + k) * static_cast<std::size_t>(width);
      for (int x = 0; x < width; ++x) {
        const int colour = row[x] & 15;
        bits[static_cast<std::size_t>(colour)][static_cast<std::size_t>(x)] |= static_cast<std::uint8_t>(1u << k);
        used[static_cast<std::size_t>(colour)] = true;
      }
    }
    bool first = true;
    for (int colour = 0; colour < 16; ++colour) {
      if (!used[static_cast<std::size_t>(colour)]) continue;
      if (!first) out += '$';  // back to the band's first column for the next colour
      first = false;
      out += '#' + std::to_string(colour);
      const std::vector<std::uint8_t>& column_bits = bits[static_cast<std::size_t>(colour)];
      // Trailing columns without this colour need not be sent.
      int end = width;
      while (end > 0 && column_bits[static_cast<std::size_t>(end - 1)] == 0) --end;
      for (int x = 0; x < end;) {
        const std::uint8_t b = column_bits[static_cast<std::size_t>(x)];
        int run = 1;
        while (x + run < end && column_bits[static_cast<std::size_t>(x + run)] == b) ++run;
        append_run(out, static_cast<char>('?' + b), run);
        x += run;
      }
    }
    if (top + 6 < height) out += '-';
  }
  out += "\x1b\\";
  return out;
}

}  // namespace qn
