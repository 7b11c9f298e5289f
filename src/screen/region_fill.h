#pragma once
#include <cstdint>
#include <vector>

namespace qn {

// Colours `fill` over the region of the 640 x 480 surface that holds (x, y)
// and is bounded by pixels of the colour `border` (or the surface's edges).
// The start pixel must be on the surface and not of the border colour.
void fill_region(std::vector<std::uint8_t>& pixels, int x, int y, std::uint8_t fill, std::uint8_t border);

}  // namespace qn
