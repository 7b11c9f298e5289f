#include "screen/prefault.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qn {
namespace {

// The advice must never change what memory holds, whatever the range's ends.
TEST(Prefault, LeavesEveryByteAsItWas) {
  std::vector<std::uint8_t> memory(5 * 4096 + 123);
  for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i * 7 + 1);
  const std::vector<std::uint8_t> before = memory;
  const std::size_t starts[] = {0, 1, 4095, 4096};
  for (std::size_t start : starts) {
    prefault_for_writing(memory.data() + start, memory.size() - start);
    prefault_for_writing(memory.data() + start, 0);
  }
  EXPECT_TRUE(memory == before);
}

}  // namespace
}  // namespace qn
