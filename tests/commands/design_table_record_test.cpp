// quarnelis design meeting a table record that stands for no potentiometer:
// the design stops with status 6 and one line naming the file, the record and
// why, rather than choosing an infinite R2.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <string>

#include "commands/design_command_fixture.h"
#include "support/table_bytes.h"

namespace qn {
namespace {

using DesignTableRecord = testing::DesignCommandRun;

TEST_F(DesignTableRecord, ARecordMetThatIsNoValueStopsTheDesignWithStatus6AndOneLine) {
  const auto table = drive.path() / "INF.DAT";
  const auto bytes = testing::table_bytes({100, std::numeric_limits<double>::infinity(), 4700});
  std::ofstream(table, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const auto result = design({"adjustable", "--vout", "9", "--iload", "2", "--pot-table", table.string()});
  EXPECT_EQ(result.status, 6);
  EXPECT_EQ(result.err, "quarnelis design: the potentiometer table " + table.string() +
                            " cannot be read: record 2 is not a finite number (inf)\n");
  EXPECT_TRUE(result.out.empty());
}

}  // namespace
}  // namespace qn
