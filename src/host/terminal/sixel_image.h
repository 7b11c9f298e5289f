#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qn {

// An image of palette colours (indices 0 to 15, `width` x `height`, row by
// row) as one sixel image: the 16 colour registers set to the standard
// palette, then bands of six pixel rows, each colour's run of columns
// shortened with repeat counts. Every pixel is written, so nothing shows through.
std::string sixel_image(const std::vector<std::uint8_t>& indices, int width, int height);

}  // namespace qn
