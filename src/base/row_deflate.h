#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace qn {

// Writes one row of a picture's pixels, `row_bytes` of them, at `into`.
using RowFiller = std::function<void(std::size_t row, std::uint8_t* into)>;

// The zlib stream of a PNG's IDAT chunks for `height` rows of `row_bytes`
// bytes each: every row led by filter type 0 (none), as `fill` writes it,
// deflated by ISA-L at its fastest level. Throws std::invalid_argument for no
// rows or 1 GiB and more of them, std::bad_alloc when memory runs out and
// std::runtime_error if the compressor fails.
std::vector<std::uint8_t> deflate_rows(std::size_t row_bytes, std::size_t height, const RowFiller& fill);

}  // namespace qn
