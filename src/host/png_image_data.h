#pragma once
#include <cstdint>
#include <vector>

#include "host/screen_picture.h"

namespace qn {

// The zlib stream a PNG's IDAT chunks carry for `picture`: every row led by
// filter type 0 (none), deflated by ISA-L at its fastest level. Throws
// std::invalid_argument for a picture without pixels or with the wrong number
// of them, std::bad_alloc when memory runs out and std::runtime_error if the compressor fails.
std::vector<std::uint8_t> deflate_image_rows(PictureView picture);

}  // namespace qn
