#pragma once
#include <cstdint>
#include <vector>

#include "host/screen_picture.h"

namespace qn {

struct ImageData {
  // The zlib stream a PNG's IDAT chunks carry.
  std::vector<std::uint8_t> stream;
  // Every pixel's index or-ed together, taken on the way: whether all are
  // within a palette shows without a second pass over the picture.
  std::uint8_t index_bits = 0;
};

// The image data of `picture`: every row led by filter type 0 (none),
// deflated by ISA-L at its fastest level. Throws std::invalid_argument for a
// picture without pixels, with the wrong number of them or of 1 GiB and
// more, std::bad_alloc
// when memory runs out and std::runtime_error if the compressor fails.
ImageData deflate_image_rows(PictureView picture);

}  // namespace qn
