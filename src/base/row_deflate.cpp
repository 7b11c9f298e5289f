#include "base/row_deflate.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/isal_library.h"

namespace qn {
namespace {

// The rows go to the compressor a few at a time through one small buffer
// that stays in the cache: a copy of the whole picture with its filter bytes
// would cost a fresh process more in page faults than the compression itself.
constexpr std::size_t staging_limit = 16384;
constexpr std::size_t max_image_bytes = std::size_t{1} << 30;

void fail(const char* what, int status) {
  throw std::runtime_error(std::string("the compressor ") + what + " (" + std::to_string(status) + ")");
}

}  // namespace

std::vector<std::uint8_t> deflate_rows(std::size_t row_bytes, std::size_t height, const RowFiller& fill) {
  if (row_bytes == 0 || height == 0) throw std::invalid_argument("a picture's rows need a width and a height");
  const std::size_t line_bytes = row_bytes + 1;  // the filter byte, then the row
  // The compressor counts in 32 bits, and one chunk holds less than 2 GiB.
  if (line_bytes > max_image_bytes / height) throw std::invalid_argument("a picture too large for one PNG chunk");
  const std::size_t rows_per_batch = std::clamp<std::size_t>(staging_limit / line_bytes, 1, height);

  // The stream's state and the level's buffer are set up by the compressor
  // itself; zeroing them first would only touch pages it never uses.
  const auto stream = std::make_unique_for_overwrite<isal_zstream>();
  constexpr std::size_t level_buffer_size = ISAL_DEF_LVL1_SMALL;
  const auto level_buffer = std::make_unique_for_overwrite<std::uint8_t[]>(level_buffer_size);
  const auto staging = std::make_unique_for_overwrite<std::uint8_t[]>(rows_per_batch * line_bytes);
  const IsalFunctions& isal = isal_functions();
  isal.deflate_init(stream.get());
  stream->level = 1;
  stream->level_buf = level_buffer.get();
  stream->level_buf_size = static_cast<std::uint32_t>(level_buffer_size);
  stream->gzip_flag = IGZIP_ZLIB;

  // Pictures of flat colours shrink tenfold and more; the buffer grows for any that do not.
  std::vector<std::uint8_t> output(std::max<std::size_t>(8192, line_bytes * height / 32));
  for (std::size_t first = 0; first < height; first += rows_per_batch) {
    const std::size_t rows = std::min(rows_per_batch, height - first);
    for (std::size_t row = 0; row < rows; ++row) {
      std::uint8_t* line = staging.get() + row * line_bytes;
      line[0] = 0;
      fill(first + row, line + 1);
    }
    const bool last = first + rows == height;
    stream->next_in = staging.get();
    stream->avail_in = static_cast<std::uint32_t>(rows * line_bytes);
    stream->end_of_stream = last ? 1 : 0;
    // All the input is taken, and at the end the stream closed, unless the output fills first.
    while (stream->avail_in > 0 || (last && stream->internal_state.state != ZSTATE_END)) {
      if (output.size() == stream->total_out) output.resize(output.size() * 2);
      stream->next_out = output.data() + stream->total_out;
      stream->avail_out = static_cast<std::uint32_t>(output.size() - stream->total_out);
      const std::uint32_t taken_before = stream->total_in;
      const std::uint32_t given_before = stream->total_out;
      const int status = isal.deflate(stream.get());
      if (status != COMP_OK) fail("refused the picture", status);
      if (stream->total_in == taken_before && stream->total_out == given_before &&
          stream->internal_state.state != ZSTATE_END) {
        fail("made no progress", status);
      }
    }
  }
  output.resize(stream->total_out);
  return output;
}

}  // namespace qn
