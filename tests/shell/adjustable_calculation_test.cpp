// The adjustable design: parts by current band, the input voltage, R2, and
// the first value of the potentiometer table above it in file order.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/calculation_stages.h"
#include "support/fake_host.h"
#include "support/screen_rows.h"
#include "support/table_bytes.h"
#include "support/temporary_directory.h"

namespace qn {
namespace {

using testing::FakeHost;
using testing::table_bytes;
using testing::TemporaryDirectory;

// Holds what one calculation needs. The context is built from the screen and the record, so it is
// declared after them, and the tests read results straight from the record.
struct Stage {
  explicit Stage(const std::filesystem::path& drive_c) : context{screen, record, drive_c} {}
  DesignRecord record;
  FakeHost host{"{Enter}"};  // enough for a notice, should one come
  Screen screen{host};
  DesignContext context;
};

TEST(ComputeAdjustable, ChoosesThePartsByCurrentBand) {
  struct Case {
    float load_current;
    const char* regulator_part;
    const char* diode_part;
    bool pass_transistor;
  };
  // Both limits belong to the lower band: 0.1 still takes the LM317LZ and 1.5 still does without a
  // transistor. The nextafter cases use the very next float, so a comparison that is off by its
  // equal sign, or a limit held in another precision, shows up.
  const Case cases[] = {
      {1e-7f, "LM317LZ", "1N4001", false},
      {0.1f, "LM317LZ", "1N4001", false},
      {std::nextafter(0.1f, 1.0f), "LM317T", "1N4001", false},
      {1, "LM317T", "1N4001", false},
      {1.5f, "LM317T", "1N4001", false},
      {std::nextafter(1.5f, 2.0f), "LM317T", "1N5400", true},
      {1.6f, "LM317T", "1N5400", true},
      {11, "LM317T", "1N5400", true},
  };
  TemporaryDirectory drive;
  // At 12 V the exact R2 is 2064, so the single table value of 100000 lies above it and the lookup
  // succeeds.
  drive.write_bytes(table_bytes({100000}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.load_current);
    Stage stage(drive.path());
    stage.record.output_voltage = 12;
    stage.record.load_current = c.load_current;
    compute_adjustable(stage.context, DesignProgress::going_on);
    EXPECT_EQ(stage.record.regulator_part, c.regulator_part);
    EXPECT_EQ(stage.record.diode_part, c.diode_part);
    EXPECT_EQ(stage.record.pass_transistor, c.pass_transistor);
    // The transistor's name and its flag must agree; without a transistor the name stays empty.
    EXPECT_EQ(stage.record.transistor_part, c.pass_transistor ? "2N3791" : "");
    EXPECT_EQ(stage.record.kind, DesignKind::adjustable);
    // The fixed designs' range stays as the reset left it.
    EXPECT_FALSE(stage.record.input_range);
  }
}

TEST(ComputeAdjustable, ComputesTheInputVoltageAndR2) {
  struct Case {
    float output_voltage;
    float input_voltage;
    float r2_exact;
  };
  // The input is the output plus 6 V, and R2 is 240 * (output / 1.25 - 1): for 5 V that is 240 * 3
  // = 720, and at 1.25 V it falls to 0.
  const Case cases[] = {
      {5, 11, 720},
      {2.5f, 8.5f, 240},
      {12, 18, 2064},
      {37, 43, 6864},
      {1.25f, 7.25f, 0},
      // Here a ratio kept in single precision throughout, or never rounded
      // to it, would end one step away.
      {1.26f, 7.26f, 1.91999805f},
  };
  TemporaryDirectory drive;
  drive.write_bytes(table_bytes({10000}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output_voltage);
    Stage stage(drive.path());
    stage.record.output_voltage = c.output_voltage;
    stage.record.load_current = 1;
    compute_adjustable(stage.context, DesignProgress::going_on);
    EXPECT_EQ(stage.record.input_voltage, c.input_voltage);
    // The comparison is exact, so the order and precision of the arithmetic matter, not just the
    // formula.
    EXPECT_EQ(stage.record.r2_exact, c.r2_exact);
    // 10000 is above the largest exact value here, 6864, so it is the choice for each case.
    EXPECT_EQ(stage.record.r2_chosen, 10000.0f);
  }
}

TEST(ComputeAdjustable, BelowTheReferenceR2IsNegativeAndAnEmptyTableGivesTheZeroPastItsEnd) {
  TemporaryDirectory drive;
  drive.write_bytes({});
  Stage stage(drive.path());
  stage.record.output_voltage = 1.2f;
  stage.record.load_current = 1;
  EXPECT_EQ(compute_adjustable(stage.context, DesignProgress::going_on), DesignProgress::going_on);
  // 240 * (1.2 / 1.25 - 1) is -9.6. A negative result is passed on as it is and does not stop the
  // design.
  EXPECT_NEAR(stage.record.r2_exact, -9.6f, 1e-4f);
  EXPECT_EQ(stage.record.r2_chosen, 0.0f);
}

TEST(ComputeAdjustable, AMenuReturnShowsTheNoticeChangesNothingAndLeavesTheTableAlone) {
  TemporaryDirectory drive;  // no KALDORIN: opening the table would stop the program
  Stage stage(drive.path());
  stage.screen.set_color(15, 1);
  stage.record.output_voltage = 5;
  // At 2 A a computed design would name parts and set the transistor flag, so the blank fields
  // below show that the calculation was skipped.
  stage.record.load_current = 2;
  EXPECT_EQ(compute_adjustable(stage.context, DesignProgress::menu_return), DesignProgress::menu_return);
  // Index 31 is column 32. The notice is shown even though the incoming progress already asks for
  // the menu.
  EXPECT_EQ(testing::row_text(stage.screen, 12).substr(31, 16), "COMPUTING VALUES");
  EXPECT_EQ(stage.record.regulator_part, "");
  EXPECT_EQ(stage.record.diode_part, "");
  EXPECT_FALSE(stage.record.pass_transistor);
  EXPECT_EQ(stage.record.input_voltage, 0.0f);
  EXPECT_EQ(stage.record.r2_exact, 0.0f);
  EXPECT_EQ(stage.record.r2_chosen, 0.0f);
  // Nothing may be created on the drive either.
  EXPECT_TRUE(std::filesystem::is_empty(drive.path()));
}

// One record serves two designs in a row, first at 3 A in the transistor band, then at 0.5 A below
// it.
TEST(ComputeAdjustable, APassTransistorDoesNotReachTheNextDesign) {
  TemporaryDirectory drive;
  drive.write_bytes(table_bytes({100000}));
  Stage stage(drive.path());
  stage.record.output_voltage = 12;
  stage.record.load_current = 3;
  compute_adjustable(stage.context, DesignProgress::going_on);
  // This stops the test if the first design set no transistor, since the later checks would then
  // pass without proving anything.
  ASSERT_EQ(stage.record.transistor_part, "2N3791");

  // The reset comes before the new inputs, so it cannot disturb them.
  stage.record.reset();
  stage.record.output_voltage = 12;
  stage.record.load_current = 0.5f;
  compute_adjustable(stage.context, DesignProgress::going_on);
  EXPECT_FALSE(stage.record.pass_transistor);
  EXPECT_EQ(stage.record.transistor_part, "");
}

}  // namespace
}  // namespace qn
