#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "host/screen_picture.h"

namespace qn {

// A rectangle of pixels.
struct Area {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  constexpr bool operator==(const Area&) const = default;
};

// Where a picture stands in a drawing area: magnified by the largest whole
// factor that fits, so that pixels stay square and sharp; where even one to
// one does not fit, shrunk to fit, so that nothing is ever cut off. Centred;
// the rest of the area is border.
Area fit_picture(int picture_width, int picture_height, int area_width, int area_height);

// The drawing-area pixels that show `part` of a picture of the given size placed at `placed`.
Area placed_part(const Area& part, int picture_width, int picture_height, const Area& placed);

// The parts of `after` that differ from `before`, one rectangle for each band
// of 16 pixel rows (a row of text cells) that has a difference. Pictures of
// different sizes differ everywhere.
std::vector<Area> changed_areas(const Picture& before, const Picture& after);

// Draws `part` of the picture, placed at `placed`, into a drawing area of
// 32-bit pixels (`pitch` pixels a row, 8 bits a channel). Magnified or one to
// one, each pixel is the colour of the picture pixel under its centre; shrunk,
// the mean of the picture pixels it covers, weighted by how much of each.
void draw_scaled(const Picture& picture, const Area& part, const Area& placed,
                 const std::array<std::uint32_t, 16>& colours, std::uint32_t* pixels, int pitch);

}  // namespace qn
