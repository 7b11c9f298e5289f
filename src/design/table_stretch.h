#pragma once
#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <functional>

namespace qn {

constexpr std::size_t table_record_size = 8;

// What reading one stretch of a table file found.
struct StretchResult {
  off_t found = -1;  // the offset of the first record above R2 in the stretch, -1 if none
  float value = 0;   // that record's single-precision value
  off_t ended = -1;  // where the file ended inside the stretch (it got shorter), -1 if it did not
  int error = 0;     // errno of a failed read; the stretch was not read to its end
};

// Reads the records of [from, to) of `descriptor` in blocks through its own
// cache-sized buffer and finds the first whose single-precision value lies
// above `r2_exact`. `from` lies on a record boundary; a last record cut short
// by the end of the file is padded with zeros. Several threads may each read
// their own stretch at once. Stops early once `give_up` is set, and calls
// `between_blocks` (if given; it may throw) before each block.
StretchResult search_stretch(int descriptor, off_t from, off_t to, off_t file_end, float r2_exact,
                             const std::atomic<bool>& give_up, const std::function<void()>* between_blocks);

// A record: a little-endian double.
double record_double(const unsigned char* record);
// Its single-precision value, by the exact rule.
float record_value(const unsigned char* record);

// The index of the first of `count` records whose single-precision value lies
// above R2, or `count` when none does.
std::size_t first_record_above(const unsigned char* records, std::size_t count, float r2_exact);

}  // namespace qn
