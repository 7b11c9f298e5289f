#pragma once
#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <limits>

namespace qn {

constexpr std::size_t table_record_size = 8;

// What reading one stretch of a table file found.
struct StretchResult {
  off_t met = -1;        // the offset of the first record in the stretch that ends the search, -1 if none
  bool refused = false;  // that record is no potentiometer value; otherwise it lies above R2
  float value = 0;       // that record's single-precision value
  double stored = 0;     // and the double the file holds
  off_t ended = -1;      // where the file ended inside the stretch (it got shorter), -1 if it did not
  int error = 0;         // errno of a failed read; the stretch was not read to its end
};

// Reads the records of [from, to) of `descriptor` in blocks through its own
// cache-sized buffer and finds the first that is no potentiometer value or
// whose single-precision value lies above `r2_exact`. `from` lies on a record
// boundary; a last record cut short by the end of the file is padded with
// zeros, and as it is not wholly the file's it is never refused. Several
// threads may each read their own stretch at once. Stops early once `give_up`
// is set, and calls `between_blocks` (if given; it may throw) before each block.
StretchResult search_stretch(int descriptor, off_t from, off_t to, off_t file_end, float r2_exact,
                             const std::atomic<bool>& give_up, const std::function<void()>* between_blocks);

// A record: a little-endian double.
double record_double(const unsigned char* record);
// Its single-precision value, by the exact rule.
float record_value(const unsigned char* record);

// Whether a record's single-precision value can stand for a potentiometer:
// finite and above 0 ohms.
inline bool is_potentiometer_value(float single) { return single > 0 && single <= std::numeric_limits<float>::max(); }

// The index of the first of `count` records that is no potentiometer value or
// whose single-precision value lies above R2, or `count` when there is none.
std::size_t first_record_met(const unsigned char* records, std::size_t count, float r2_exact);

}  // namespace qn
