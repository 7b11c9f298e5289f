#include "host/png_image_data.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace qn {
namespace {

// The rows go to the compressor a few at a time through one small buffer
// that stays in the cache: a copy of the whole picture with its filter bytes
// would cost a fresh process more in page faults than the compression itself.
constexpr std::size_t staging_limit = 16384;
constexpr std::size_t max_image_bytes = std::size_t{1} << 30;

// The bits of a row's indices or-ed together, 32 at a time in four
// independent lanes so that the loads need not wait on each other.
std::uint8_t bits_of(const std::uint8_t* row, std::size_t size) {
  std::uint64_t lanes[4] = {};
  std::size_t at = 0;
  for (; at + sizeof lanes <= size; at += sizeof lanes) {
    std::uint64_t eights[4];
    std::memcpy(eights, row + at, sizeof eights);
    for (int lane = 0; lane < 4; ++lane) lanes[lane] |= eights[lane];
  }
  std::uint64_t every_bit = lanes[0] | lanes[1] | lanes[2] | lanes[3];
  for (; at < size; ++at) every_bit |= row[at];
  for (int shift = 32; shift >= 8; shift /= 2) every_bit |= every_bit >> shift;
  return static_cast<std::uint8_t>(every_bit);
}

void fail(const char* what, int status) {
  throw std::runtime_error(std::string("the compressor ") + what + " (" + std::to_string(status) + ")");
}

}  // namespace

ImageData deflate_image_rows(PictureView picture) {
  const auto width = static_cast<std::size_t>(picture.width);
  const auto height = static_cast<std::size_t>(picture.height);
  if (picture.width <= 0 || picture.height <= 0 || picture.indices.size() != width * height) {
    throw std::invalid_argument("a picture's rows need a width, a height and every pixel");
  }
  const std::size_t row_bytes = width + 1;  // the filter byte, then the row
  // The compressor counts in 32 bits, and one chunk holds less than 2 GiB.
  if (row_bytes > max_image_bytes / height) throw std::invalid_argument("a picture too large for one PNG chunk");
  const std::size_t rows_per_batch = std::clamp<std::size_t>(staging_limit / row_bytes, 1, height);

  // The stream's state and the level's buffer are set up by the compressor
  // itself; zeroing them first would only touch pages it never uses.
  const auto stream = std::make_unique_for_overwrite<isal_zstream>();
  constexpr std::size_t level_buffer_size = ISAL_DEF_LVL1_SMALL;
  const auto level_buffer = std::make_unique_for_overwrite<std::uint8_t[]>(level_buffer_size);
  const auto staging = std::make_unique_for_overwrite<std::uint8_t[]>(rows_per_batch * row_bytes);
  isal_deflate_init(stream.get());
  stream->level = 1;
  stream->level_buf = level_buffer.get();
  stream->level_buf_size = static_cast<std::uint32_t>(level_buffer_size);
  stream->gzip_flag = IGZIP_ZLIB;

  // The pictures shrink forty-fold and more; the buffer grows for any that do not.
  std::vector<std::uint8_t> output(std::max<std::size_t>(8192, row_bytes * height / 32));
  std::uint8_t index_bits = 0;
  for (std::size_t first = 0; first < height; first += rows_per_batch) {
    const std::size_t rows = std::min(rows_per_batch, height - first);
    for (std::size_t row = 0; row < rows; ++row) {
      std::uint8_t* line = staging.get() + row * row_bytes;
      line[0] = 0;
      const std::uint8_t* pixels = picture.indices.data() + (first + row) * width;
      std::memcpy(line + 1, pixels, width);
      index_bits |= bits_of(pixels, width);
    }
    const bool last = first + rows == height;
    stream->next_in = staging.get();
    stream->avail_in = static_cast<std::uint32_t>(rows * row_bytes);
    stream->end_of_stream = last ? 1 : 0;
    // All the input is taken, and at the end the stream closed, unless the output fills first.
    while (stream->avail_in > 0 || (last && stream->internal_state.state != ZSTATE_END)) {
      if (output.size() == stream->total_out) output.resize(output.size() * 2);
      stream->next_out = output.data() + stream->total_out;
      stream->avail_out = static_cast<std::uint32_t>(output.size() - stream->total_out);
      const std::uint32_t taken_before = stream->total_in;
      const std::uint32_t given_before = stream->total_out;
      const int status = isal_deflate(stream.get());
      if (status != COMP_OK) fail("refused the picture", status);
      if (stream->total_in == taken_before && stream->total_out == given_before &&
          stream->internal_state.state != ZSTATE_END) {
        fail("made no progress", status);
      }
    }
  }
  output.resize(stream->total_out);
  return ImageData{std::move(output), index_bits};
}

}  // namespace qn
