#pragma once
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace qn::testing {

// The records of a table: little-endian doubles in the given order.
inline std::vector<unsigned char> table_bytes(std::initializer_list<double> values) {
  std::vector<unsigned char> bytes;
  for (double value : values) {
    auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i, bits >>= 8) bytes.push_back(static_cast<unsigned char>(bits & 0xff));
  }
  return bytes;
}

}  // namespace qn::testing
