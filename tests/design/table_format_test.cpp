// The table file's format: what encode_table writes, decode_table and the
// reader give back bit for bit, and the search takes as the same values, at
// the edges of single precision and of the largest table.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "design/nearest_single.h"
#include "design/potentiometer_table.h"
#include "support/table_bytes.h"
#include "support/temporary_directory.h"

namespace qn {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;

constexpr double largest_single = std::numeric_limits<float>::max();
constexpr double smallest_single = std::numeric_limits<float>::denorm_min();

fs::path write_table(const TemporaryDirectory& drive, const std::string& bytes) {
  const fs::path file = drive.directory() / "POTARRAY.DAT";
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

TEST(TableFormat, RecordsComeBackBitForBitAtTheEdgesOfSinglePrecision) {
  const std::vector<double> values = {
      smallest_single / 2,                       // rounds to 0 in single precision: refused
      std::nextafter(smallest_single / 2, 1.0),  // rounds up to the smallest single
      smallest_single,
      std::numeric_limits<float>::min(),  // the smallest normal single
      1.0 / 3,                            // no single holds it exactly
      largest_single,
      std::nextafter(largest_single + 0x1p103, 0.0),  // just short of half a step beyond: still finite
      largest_single + 0x1p103,                       // half a step beyond: infinite, refused
      std::numeric_limits<double>::max(),
      std::numeric_limits<double>::infinity(),
      -0.0,
      -largest_single,
      std::bit_cast<double>(std::uint64_t{0x7ff8'0000'dead'beef}),  // a NaN with a payload
  };
  const std::string bytes = encode_table(values);
  ASSERT_EQ(bytes.size(), values.size() * 8);
  // Little-endian: the first byte of a record is the low byte of its bits.
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 8, bytes.begin() + 16), testing::table_bytes({values[1]}));

  TemporaryDirectory drive;
  const TableContents contents = read_potentiometer_table(write_table(drive, bytes), most_table_values);
  ASSERT_TRUE(contents.readable) << contents.problem;
  EXPECT_FALSE(contents.last_padded);
  const std::vector<double> decoded = decode_table(bytes);
  ASSERT_EQ(decoded.size(), values.size());
  ASSERT_EQ(contents.values.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(decoded[i]), std::bit_cast<std::uint64_t>(values[i]));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(contents.values[i]), std::bit_cast<std::uint64_t>(values[i]));
  }

  // The search takes each record as it was written: the finite ones above 0
  // in single precision are found, the others refused.
  const struct {
    std::size_t record;
    bool refused;
  } edges[] = {{0, true},  {1, false}, {2, false}, {3, false}, {4, false}, {5, false},
               {6, false}, {7, true},  {9, true},  {10, true}, {12, true}};
  for (const auto& edge : edges) {
    SCOPED_TRACE(edge.record);
    const std::string one = encode_table({values[edge.record]});
    const TableSearch search = search_potentiometer_table(write_table(drive, one), false, -1);
    EXPECT_EQ(search.outcome, edge.refused ? TableSearch::Outcome::unreadable : TableSearch::Outcome::found)
        << search.problem;
    EXPECT_EQ(record_refusal(values[edge.record]).empty(), !edge.refused);
    if (!edge.refused) {
      EXPECT_EQ(search.value, nearest_single(values[edge.record]));
    }
  }
}

TEST(TableFormat, ALastRecordCutShortIsPaddedWithZeroBytes) {
  std::string bytes = encode_table({1000, 0x1p-1000});
  bytes.resize(bytes.size() - 1);  // drops the top byte of the second record
  const std::vector<double> decoded = decode_table(bytes);
  ASSERT_EQ(decoded.size(), 2u);
  EXPECT_EQ(decoded[0], 1000);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(decoded[1]), std::bit_cast<std::uint64_t>(0x1p-1000) & 0x00ff'ffff'ffff'ffff);
  EXPECT_TRUE(decode_table("").empty());

  TemporaryDirectory drive;
  const TableContents contents = read_potentiometer_table(write_table(drive, bytes), most_table_values);
  EXPECT_TRUE(contents.last_padded);
  EXPECT_EQ(contents.values, decoded);
}

TEST(TableFormat, TheLargestTableIsReadWholeAndOneRecordMoreIsNot) {
  std::vector<double> values(most_table_values);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i + 1);
  std::string bytes = encode_table(values);
  TemporaryDirectory drive;
  const TableContents whole = read_potentiometer_table(write_table(drive, bytes), most_table_values);
  ASSERT_TRUE(whole.readable) << whole.problem;
  EXPECT_FALSE(whole.too_long);
  EXPECT_EQ(whole.values, values);

  bytes.push_back('\0');  // a byte into one record more
  const TableContents longer = read_potentiometer_table(write_table(drive, bytes), most_table_values);
  EXPECT_TRUE(longer.too_long);
  EXPECT_TRUE(longer.values.empty());
}

}  // namespace
}  // namespace qn
