/*
 * Compares two pens as the terminal would show them and writes one SGR sequence with just the
 * parts that differ. Both pens are first reduced to the given depth, and only then compared, so
 * two RGB colours that fall on the same palette entry produce no output on a 16-colour terminal.
 */
#include "host/terminal/pen_codes.h"

#include <array>
#include <limits>

#include "screen/palette.h"

namespace qn {
namespace {

// PC colour order is blue, green, red in bits 0-2; ANSI order is red, green, blue.
constexpr std::array<int, 8> ansi_of_pc = {0, 4, 2, 6, 1, 5, 3, 7};

std::uint32_t packed(Rgb c) {
  return (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | std::uint32_t{c.blue};
}

// The result has one form per depth: direct RGB at truecolour, a palette index otherwise. Without
// that, the same colour held in two forms would look like a change.
CellColour at_depth(CellColour colour, ColourDepth depth) {
  if (depth == ColourDepth::truecolour) {
    return colour.direct ? colour : CellColour::rgb(packed(standard_palette[colour.value & 15]));
  }
  return colour.direct ? CellColour::palette(nearest_palette_index(colour.value)) : colour;
}

// "38;2;r;g;b" or "31" style code for one colour; `base` is 30 (foreground) or 40.
void append_colour(std::string& out, CellColour colour, int base) {
  if (colour.direct) {
    out += std::to_string(base + 8);
    out += ";2;" + std::to_string((colour.value >> 16) & 255) + ';' + std::to_string((colour.value >> 8) & 255) + ';' +
           std::to_string(colour.value & 255);
    return;
  }
  // Palette index 9 has low bits 1, which map to 4, and is bright: as a foreground it becomes 30 +
  // 60 + 4 = 94.
  const int index = static_cast<int>(colour.value & 15);
  const int bright = index >= 8 ? 60 : 0;  // 90-97 and 100-107
  out += std::to_string(base + bright + ansi_of_pc[static_cast<std::size_t>(index & 7)]);
}

}  // namespace

int nearest_palette_index(std::uint32_t rgb) {
  const int r = static_cast<int>((rgb >> 16) & 255), g = static_cast<int>((rgb >> 8) & 255),
            b = static_cast<int>(rgb & 255);
  int best = 0;
  int best_distance = std::numeric_limits<int>::max();
  for (int i = 0; i < 16; ++i) {
    const Rgb c = standard_palette[static_cast<std::size_t>(i)];
    const int dr = r - c.red, dg = g - c.green, db = b - c.blue;
    const int distance = dr * dr + dg * dg + db * db;
    // The strict comparison leaves a tie with the lower index. The largest possible sum, 3 * 255 *
    // 255 = 195075, fits an int.
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return best;
}

Pen pen_at_depth(const Pen& pen, ColourDepth depth) {
  return Pen{at_depth(pen.foreground, depth), at_depth(pen.background, depth), pen.blink};
}

std::string pen_change(const std::optional<Pen>& from, const Pen& to, ColourDepth depth) {
  const Pen target = pen_at_depth(to, depth);
  std::optional<Pen> current;
  if (from) current = pen_at_depth(*from, depth);
  // An unknown pen never equals the target, so it always gets a full sequence.
  if (current == target) return {};
  std::string params;
  auto add = [&params](auto&& append) {
    if (!params.empty()) params += ';';
    append();
  };
  if (!current) params = "0";  // start from a known pen
  if (!current || current->foreground != target.foreground) {
    add([&] { append_colour(params, target.foreground, 30); });
  }
  if (!current || current->background != target.background) {
    add([&] { append_colour(params, target.background, 40); });
  }
  // After an unknown pen the leading 0 has already switched blinking off, so a code is needed only
  // to switch it on. From a known pen either change is written, 5 for on and 25 for off.
  if (current ? current->blink != target.blink : target.blink) {
    add([&] { params += target.blink ? "5" : "25"; });
  }
  return "\x1b[" + params + "m";
}

}  // namespace qn
