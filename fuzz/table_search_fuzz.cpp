// The table search over an in-memory file, against a plain reading of the
// same bytes. The input gives R2 (its first four bytes, as the bits of a
// float), a gap (the fifth byte, in MiB, left as a hole between two halves of
// the rest) and the table's bytes. Beyond not crashing it asserts that the
// search agrees with the plain reading on the outcome, the value found (bit
// for bit: record padding, the first value above R2), the record it refuses
// (one that is no finite value above 0, a hole's first zero record among
// them) and the number of records read.
#include <sys/mman.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "design/nearest_single.h"
#include "design/potentiometer_table.h"
#include "fuzz_check.h"

namespace {

struct Expected {
  qn::TableSearch::Outcome outcome = qn::TableSearch::Outcome::no_value;
  float value = 0;
  long long records = 0;
};

// Record by record over the file's bytes; `hole` bytes of zeros stand at `hole_at`.
Expected plain_search(const std::vector<std::uint8_t>& data, std::size_t hole_at, std::uint64_t hole, float r2) {
  const std::uint64_t size = data.size() + hole;
  const auto byte_at = [&](std::uint64_t at) -> std::uint8_t {
    if (at < hole_at) return data[at];
    if (at < hole_at + hole) return 0;
    return data[at - hole];
  };
  Expected expected;
  const std::uint64_t records = (size + 7) / 8;
  // The loop never runs far into the hole: its first whole record is a zero, which ends the search.
  for (std::uint64_t i = 0; i < records; ++i) {
    std::uint64_t bits = 0;
    for (std::uint64_t b = 0; b < 8 && i * 8 + b < size; ++b) bits |= std::uint64_t{byte_at(i * 8 + b)} << (8 * b);
    const float value = qn::nearest_single(std::bit_cast<double>(bits));
    const bool padded = (i + 1) * 8 > size;  // not wholly the file's, so never refused
    if (!padded && !(std::isfinite(value) && value > 0)) {
      return {qn::TableSearch::Outcome::unreadable, 0.0f, static_cast<long long>(i + 1)};
    }
    if (value > r2) return {qn::TableSearch::Outcome::found, value, static_cast<long long>(i + 1)};
  }
  expected.records = static_cast<long long>(records);
  if (0.0f > r2) expected.outcome = qn::TableSearch::Outcome::found;
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  std::uint32_t r2_bits = 0;
  std::memcpy(&r2_bits, data, 4);
  const float r2 = std::bit_cast<float>(r2_bits);
  const std::uint64_t hole = std::uint64_t{data[4]} << 20;
  const std::vector<std::uint8_t> table(data + 5, data + size);
  const std::size_t hole_at = table.size() / 2;

  const int fd = ::memfd_create("table", MFD_CLOEXEC);
  FUZZ_CHECK(fd >= 0, "no in-memory file");
  FUZZ_CHECK(::pwrite(fd, table.data(), hole_at, 0) == static_cast<ssize_t>(hole_at), "write");
  const std::size_t rest = table.size() - hole_at;
  FUZZ_CHECK(
      ::pwrite(fd, table.data() + hole_at, rest, static_cast<off_t>(hole_at + hole)) == static_cast<ssize_t>(rest),
      "write");
  FUZZ_CHECK(::ftruncate(fd, static_cast<off_t>(table.size() + hole)) == 0, "truncate");

  const qn::TableSearch search = qn::search_open_table(fd, r2);
  ::close(fd);
  const Expected expected = plain_search(table, hole_at, hole, r2);
  FUZZ_CHECK(search.outcome == expected.outcome, "outcome %d, plainly %d (%s)", static_cast<int>(search.outcome),
             static_cast<int>(expected.outcome), search.problem.c_str());
  FUZZ_CHECK(std::bit_cast<std::uint32_t>(search.value) == std::bit_cast<std::uint32_t>(expected.value),
             "value %.9g, plainly %.9g", static_cast<double>(search.value), static_cast<double>(expected.value));
  FUZZ_CHECK(search.records == expected.records, "%lld records, plainly %lld", search.records, expected.records);
  return 0;
}
