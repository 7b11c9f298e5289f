#include "design/table_stretch.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include "design/nearest_single.h"

namespace qn {
namespace {

// Thirty-two records at a time, as vectors of two doubles, the width every
// 64-bit machine has. A record the search passes over is a double above the
// largest one that rounds to single-precision 0 and at or below R2 (capped at
// the largest float): a single-precision value above R2 needs a double above
// R2, as rounding keeps the order. Every other record, NaN among them as it
// compares false, goes to the exact rule.
using TwoDoubles = double __attribute__((vector_size(16)));
using TwoMasks = long long __attribute__((vector_size(16)));
constexpr std::size_t group = 32;
constexpr double rounds_to_zero = 0x1p-150;  // halfway to the least float, and ties go to 0

bool any_to_look_at(const unsigned char* records, TwoDoubles lowest, TwoDoubles highest) {
  TwoMasks passed = {-1, -1};
#pragma GCC unroll 16
  for (std::size_t i = 0; i < group / 2; ++i) {
    TwoDoubles pair;
    std::memcpy(&pair, records + i * sizeof pair, sizeof pair);
    passed &= (pair > lowest) & (pair <= highest);
  }
  return (passed[0] & passed[1]) != -1;
}

// A page-aligned buffer, with room for the padding of a last short record:
// the kernel's copy into it runs at full speed only when it is aligned.
class AlignedBlock {
 public:
  static constexpr std::size_t size = 128 * 1024;  // stays in the cache between the copy and the comparisons
  static constexpr std::size_t alignment = 4096;
  AlignedBlock()
      : data_(static_cast<unsigned char*>(::operator new (size + table_record_size, std::align_val_t{alignment}))) {}
  ~AlignedBlock() { ::operator delete (data_, std::align_val_t{alignment}); }
  AlignedBlock(const AlignedBlock&) = delete;
  AlignedBlock& operator=(const AlignedBlock&) = delete;
  unsigned char* data() const { return data_; }

 private:
  unsigned char* data_;
};

}  // namespace

double record_double(const unsigned char* bytes) {
  std::uint64_t bits = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&bits, bytes, table_record_size);
  } else {
    for (std::size_t i = table_record_size; i-- > 0;) bits = (bits << 8) | bytes[i];
  }
  return std::bit_cast<double>(bits);
}

float record_value(const unsigned char* record) { return nearest_single(record_double(record)); }

std::size_t first_record_met(const unsigned char* records, std::size_t count, float r2_exact) {
  const auto ends_search = [&](std::size_t i) {
    const float value = record_value(records + i * table_record_size);
    return !is_potentiometer_value(value) || value > r2_exact;
  };
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr double largest = std::numeric_limits<float>::max();
    const double highest = r2_exact < largest ? r2_exact : largest;  // a NaN R2 finds nothing above it anyway
    const TwoDoubles lowest_pair = {rounds_to_zero, rounds_to_zero};
    const TwoDoubles highest_pair = {highest, highest};
    for (; i + group <= count; i += group) {
      if (!any_to_look_at(records + i * table_record_size, lowest_pair, highest_pair)) continue;
      for (std::size_t j = i; j < i + group; ++j) {
        if (ends_search(j)) return j;
      }
    }
  }
  for (; i < count; ++i) {
    if (ends_search(i)) return i;
  }
  return count;
}

StretchResult search_stretch(int descriptor, off_t from, off_t to, off_t file_end, float r2_exact,
                             const std::atomic<bool>& give_up, const std::function<void()>* between_blocks) {
  StretchResult result;
  const AlignedBlock block;
  for (off_t offset = from; offset < to;) {
    if (between_blocks && *between_blocks) (*between_blocks)();
    if (give_up.load(std::memory_order_relaxed)) return result;
    const auto wanted = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(AlignedBlock::size), to - offset));
    const ssize_t got = ::pread(descriptor, block.data(), wanted, offset);
    if (got < 0) {
      if (errno == EINTR) continue;
      result.error = errno;
      return result;
    }
    const auto bytes = static_cast<std::size_t>(got);
    const bool cut_short = bytes < wanted;  // the file got shorter while we read: its end is here
    const std::size_t whole = bytes / table_record_size;
    // The last record of the file, partly past its end: padded with zeros.
    const bool padded = bytes % table_record_size != 0 && (cut_short || offset + got >= file_end);
    if (padded) std::memset(block.data() + bytes, 0, (whole + 1) * table_record_size - bytes);
    const std::size_t first = first_record_met(block.data(), whole, r2_exact);
    // The padded record's last bytes are ours, not the file's, so it is never refused: it reads as the value it makes.
    const bool padded_met =
        first == whole && padded && record_value(block.data() + whole * table_record_size) > r2_exact;
    if (first < whole || padded_met) {
      const unsigned char* record = block.data() + first * table_record_size;
      result.met = offset + static_cast<off_t>(first * table_record_size);
      result.value = record_value(record);
      result.stored = record_double(record);
      result.refused = !padded_met && !is_potentiometer_value(result.value);
      return result;
    }
    if (cut_short) {
      result.ended = offset + got;
      return result;
    }
    offset += got;
  }
  return result;
}

}  // namespace qn
