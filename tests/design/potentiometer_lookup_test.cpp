// The adjustable design's lookup of its potentiometer: each trouble it can
// meet, named once, whichever way the table is missing or unfit.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "design/potentiometer_lookup.h"
#include "support/table_bytes.h"
#include "support/temporary_directory.h"

namespace qn {
namespace {

namespace fs = std::filesystem;
using testing::table_bytes;
using testing::TemporaryDirectory;

// One row of the test: drive prepares a fresh temporary drive, the lookup runs on it with missing
// as its policy, and trouble is the single answer expected.
struct LookupCase {
  const char* name;
  std::function<void(const TemporaryDirectory&)> drive;
  // The create policy makes the table but not its directory: the rows without a KALDORIN directory
  // pass create and still expect path_not_found.
  MissingTable missing;
  PotentiometerTrouble trouble;
};

TEST(LookUpPotentiometer, NamesEachTroubleOnce) {
  const LookupCase cases[] = {
      {"a value above R2",
       [](const auto& c) {
         // Against the R2 of 720 used below, 500 is passed over and 1000 is the first value above,
         // so the search gives 1000.
         c.write_bytes(table_bytes({500, 1000}));
       },
       MissingTable::refuse, PotentiometerTrouble::none},
      {"no KALDORIN directory", [](const auto&) {}, MissingTable::create, PotentiometerTrouble::path_not_found},
      {"KALDORIN a file", [](const auto& c) { c.write_bytes({}, ".", "KALDORIN"); }, MissingTable::create,
       PotentiometerTrouble::path_not_found},
      {"no table, not to be made", [](const auto& c) { c.directory(); }, MissingTable::refuse,
       PotentiometerTrouble::missing_table},
      {"no table, made empty", [](const auto& c) { c.directory(); }, MissingTable::create, PotentiometerTrouble::empty},
      {"an empty table", [](const auto& c) { c.write_bytes({}); }, MissingTable::refuse, PotentiometerTrouble::empty},
      {"every value below R2",
       [](const auto& c) {
         // Both 100 and 700 lie below 720, so the search reaches the end of the table with nothing
         // to give.
         c.write_bytes(table_bytes({100, 700}));
       },
       MissingTable::refuse, PotentiometerTrouble::no_value_above_r2},
      {"a record that is no value",
       [](const auto& c) {
         // The -1 stands before 1000, so it is met first and ends the search, although a usable
         // value follows it.
         c.write_bytes(table_bytes({100, -1, 1000}));
       },
       MissingTable::refuse, PotentiometerTrouble::unreadable},
      {"a directory for the table", [](const auto& c) { c.directory("KALDORIN/POTARRAY.DAT"); }, MissingTable::create,
       PotentiometerTrouble::unreadable},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each row keeps a table made under create from being found by the next
    // row.
    const TemporaryDirectory drive;
    c.drive(drive);
    const PotentiometerLookup lookup = look_up_potentiometer(drive.path(), 720, c.missing);
    EXPECT_EQ(lookup.trouble, c.trouble);
    if (c.trouble == PotentiometerTrouble::none) {
      EXPECT_EQ(lookup.search.value, 1000);
    }
    // A table is made only where the program is to make it.
    EXPECT_EQ(fs::exists(drive.path() / "KALDORIN" / "POTARRAY.DAT"),
              c.trouble != PotentiometerTrouble::missing_table && c.trouble != PotentiometerTrouble::path_not_found);
  }
}

}  // namespace
}  // namespace qn
