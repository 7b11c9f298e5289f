/*
 * Compresses a picture's palette indices for a PNG and gathers, in the same pass, the bits those
 * indices use. deflate_rows calls back for a row; the callback copies it out and folds its bits
 * into index_bits, so both results describe the same pixels.
 */
#include "host/png_image_data.h"

#include <cstring>
#include <stdexcept>
#include <utility>

#include "base/row_deflate.h"

namespace qn {
namespace {

// The bits of a row's indices or-ed together, 32 at a time in four
// independent lanes so that the loads need not wait on each other.
std::uint8_t bits_of(const std::uint8_t* row, std::size_t size) {
  // Whole steps take 32 bytes and the last loop takes the rest: a row of 70 bytes makes two steps
  // and leaves 6.
  std::uint64_t lanes[4] = {};
  std::size_t at = 0;
  for (; at + sizeof lanes <= size; at += sizeof lanes) {
    std::uint64_t eights[4];
    std::memcpy(eights, row + at, sizeof eights);
    for (int lane = 0; lane < 4; ++lane) lanes[lane] |= eights[lane];
  }
  std::uint64_t every_bit = lanes[0] | lanes[1] | lanes[2] | lanes[3];
  for (; at < size; ++at) every_bit |= row[at];
  // Shifts of 32, 16 and 8 fold all eight bytes into the lowest one, which the cast keeps.
  for (int shift = 32; shift >= 8; shift /= 2) every_bit |= every_bit >> shift;
  return static_cast<std::uint8_t>(every_bit);
}

}  // namespace

ImageData deflate_image_rows(PictureView picture) {
  const auto width = static_cast<std::size_t>(picture.width);
  const auto height = static_cast<std::size_t>(picture.height);
  if (picture.width <= 0 || picture.height <= 0 || picture.indices.size() != width * height) {
    throw std::invalid_argument("a picture's rows need a width, a height and every pixel");
  }
  std::uint8_t index_bits = 0;
  std::vector<std::uint8_t> stream = deflate_rows(width, height, [&](std::size_t row, std::uint8_t* into) {
    const std::uint8_t* pixels = picture.indices.data() + row * width;
    std::memcpy(into, pixels, width);
    index_bits |= bits_of(pixels, width);
  });
  return ImageData{std::move(stream), index_bits};
}

}  // namespace qn
