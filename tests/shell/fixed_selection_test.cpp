// The fixed designs' selection tables, band by band at and just beside their
// bounds: the bounds are single precision and inclusive.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "present/parts_list_rows.h"
#include "shell/calculation_stages.h"
#include "support/fake_host.h"
#include "support/screen_rows.h"

namespace qn {
namespace {

using testing::FakeHost;

// Runs the two selection stages for fixed voltages over tables of voltage and current, and
// compares the parts they write into the design record. A SelectionCase goes to expect_selection,
// which builds a fresh Stage, fills in voltage and current, calls the stage through a function
// pointer and checks the record field by field. The other tests call the stages directly for what
// the tables do not cover: the screen they leave, a menu return passed through, and a second
// design after a reset.
struct SelectionCase {
  // The sign tells the two families apart: the negative stage gets values such as -5, while load
  // currents stay positive for both.
  float output_voltage;
  float load_current;
  const char* input_range;  // as the parts list writes it
  const char* regulator_part;
  const char* diode_part;
  // When false, an empty transistor_part is expected as well; when true, the one transistor given
  // for the whole table.
  bool pass_transistor;
};

// The smallest float above a bound: the first current the next band takes.
float just_above(float bound) { return std::nextafter(bound, 100.0f); }

// The context is built from the screen and the record, so both stand before it. It works on this
// record, so a test may fill in the fields after the Stage is made. The empty drive path is enough
// because these stages look up no table on disk.
struct Stage {
  DesignRecord record;
  FakeHost host;
  Screen screen{host};
  DesignContext context{screen, record, {}};
};

// Checks one case for either polarity. The transistor and the kind are parameters because they are
// the same for a whole table, unlike the other parts.
void expect_selection(DesignProgress (*select)(DesignContext&, DesignProgress), const SelectionCase& c,
                      const char* transistor, DesignKind kind) {
  // Names the case in a failure. The leading :: is needed because plain testing means the
  // project's own namespace here.
  SCOPED_TRACE(::testing::Message() << c.output_voltage << " V at " << c.load_current << " A");
  // A new Stage for each case, so no part chosen for one current can pass as the result of the
  // next.
  Stage stage;
  stage.record.output_voltage = c.output_voltage;
  stage.record.load_current = c.load_current;
  stage.record.kind = DesignKind::adjustable;  // so that the selection's own kind shows
  EXPECT_EQ(select(stage.context, DesignProgress::going_on), DesignProgress::going_on);
  EXPECT_EQ(input_range_text(stage.record.input_range), c.input_range);
  EXPECT_EQ(stage.record.regulator_part, c.regulator_part);
  EXPECT_EQ(stage.record.diode_part, c.diode_part);
  EXPECT_EQ(stage.record.pass_transistor, c.pass_transistor);
  // Without a pass transistor the part must be empty, not just ignored, since it belongs to the
  // record that later stages work from.
  EXPECT_EQ(stage.record.transistor_part, c.pass_transistor ? transistor : "");
  EXPECT_EQ(stage.record.kind, kind);
  // These two fields are not the selection's to set and must still hold their starting values.
  EXPECT_EQ(stage.record.input_voltage, 0.0f);
  EXPECT_EQ(stage.record.r2_chosen, 0.0f);
}

TEST(SelectFixedPositive, ChoosesTheFirstBandCoveringTheCurrent) {
  // The rows come in ascending current within a voltage, at the bounds and between them. At 5 V,
  // 0.1 A still takes the 78L05 and the next float above it the 7805; 1 A stays with the 7805 and
  // the 1N4001, while just above 1 A both the regulator and the diode change. Beyond the last
  // band, as at 5.5 A, the 7805 returns with a pass transistor. At 9 V the 7809 covers everything,
  // and only the transistor is added above 1 A.
  const SelectionCase cases[] = {
      {5, 1e-7f, "9 to 12vdc", "78L05", "1N4001", false},
      {5, 0.1f, "9 to 12vdc", "78L05", "1N4001", false},
      {5, just_above(0.1f), "9 to 12vdc", "7805", "1N4001", false},
      {5, 0.15f, "9 to 12vdc", "7805", "1N4001", false},
      {5, 1, "9 to 12vdc", "7805", "1N4001", false},
      {5, just_above(1), "9 to 12vdc", "78S05", "1N5400", false},
      {5, 1.5f, "9 to 12vdc", "78S05", "1N5400", false},
      {5, 2, "9 to 12vdc", "78S05", "1N5400", false},
      {5, 3, "9 to 12vdc", "78T05", "1N5400", false},
      {5, 5, "9 to 12vdc", "78H05", "1N5400", false},
      {5, just_above(5), "9 to 12vdc", "7805", "1N5400", true},
      {5, 5.5f, "9 to 12vdc", "7805", "1N5400", true},
      {5, 11, "9 to 12vdc", "7805", "1N5400", true},
      {9, 0.05f, "12 to 15vdc", "7809", "1N4001", false},
      {9, 0.1f, "12 to 15vdc", "7809", "1N4001", false},
      {9, 1, "12 to 15vdc", "7809", "1N4001", false},
      {9, just_above(1), "12 to 15vdc", "7809", "1N5400", true},
      {9, 1.5f, "12 to 15vdc", "7809", "1N5400", true},
      {12, 0.1f, "15 to 18vdc", "78L12", "1N4001", false},
      {12, 0.15f, "15 to 18vdc", "7812", "1N4001", false},
      {12, 0.5f, "15 to 18vdc", "7812", "1N4001", false},
      {12, 1, "15 to 18vdc", "7812", "1N4001", false},
      {12, 1.5f, "15 to 18vdc", "78S12", "1N5400", false},
      {12, 2, "15 to 18vdc", "78S12", "1N5400", false},
      {12, just_above(2), "15 to 18vdc", "78T12", "1N5400", false},
      {12, 3, "15 to 18vdc", "78T12", "1N5400", false},
      {12, just_above(3), "15 to 18vdc", "78H12", "1N5400", false},
      {12, 5, "15 to 18vdc", "78H12", "1N5400", false},
      {12, 5.5f, "15 to 18vdc", "7812", "1N5400", true},
      {12, 11, "15 to 18vdc", "7812", "1N5400", true},
      {15, 0.1f, "18 to 24vdc", "78L15", "1N4001", false},
      {15, 0.15f, "18 to 24vdc", "7815", "1N4001", false},
      {15, 1, "18 to 24vdc", "7815", "1N4001", false},
      {15, 1.5f, "18 to 24vdc", "78S15", "1N5400", false},
      {15, 2, "18 to 24vdc", "78S15", "1N5400", false},
      {15, 2.5f, "18 to 24vdc", "78T15", "1N5400", false},
      {15, 3, "18 to 24vdc", "78T15", "1N5400", false},
      {15, 4, "18 to 24vdc", "78T15", "1N5400", false},
      {15, 5, "18 to 24vdc", "78T15", "1N5400", false},
      {15, 5.5f, "18 to 24vdc", "7815", "1N5400", true},
      {24, 0.1f, "28 to 30vdc", "7824", "1N4001", false},
      {24, 1, "28 to 30vdc", "7824", "1N4001", false},
      {24, 1.5f, "28 to 30vdc", "78S24", "1N5400", false},
      {24, 2, "28 to 30vdc", "78S24", "1N5400", false},
      {24, just_above(2), "28 to 30vdc", "7824", "1N5400", true},
      {24, 3, "28 to 30vdc", "7824", "1N5400", true},
      {24, 11, "28 to 30vdc", "7824", "1N5400", true},
  };
  for (const SelectionCase& c : cases) expect_selection(select_fixed_positive, c, "2N3791", DesignKind::positive);
}

TEST(SelectFixedNegative, ChoosesTheFirstBandCoveringTheCurrent) {
  // There are fewer bands than on the positive side: above 1 A the same regulator goes on with a
  // pass transistor. At -5 V the 79L05 serves up to 0.1 A, the 7905 alone up to 1 A, and the next
  // float above 1 A already needs the transistor.
  const SelectionCase cases[] = {
      {-5, 0.1f, "-9 to -12vdc", "79L05", "1N4001", false},
      {-5, 0.15f, "-9 to -12vdc", "7905", "1N4001", false},
      {-5, 0.5f, "-9 to -12vdc", "7905", "1N4001", false},
      {-5, 1, "-9 to -12vdc", "7905", "1N4001", false},
      {-5, just_above(1), "-9 to -12vdc", "7905", "1N5400", true},
      {-5, 2, "-9 to -12vdc", "7905", "1N5400", true},
      {-9, 0.05f, "-12 to -15vdc", "7909", "1N4001", false},
      {-9, 1, "-12 to -15vdc", "7909", "1N4001", false},
      {-9, 1.5f, "-12 to -15vdc", "7909", "1N5400", true},
      {-12, 0.1f, "-15 to -18vdc", "79L12", "1N4001", false},
      {-12, just_above(0.1f), "-15 to -18vdc", "7912", "1N4001", false},
      {-12, 1, "-15 to -18vdc", "7912", "1N4001", false},
      {-12, 5.5f, "-15 to -18vdc", "7912", "1N5400", true},
      {-15, 0.1f, "-18 to -24vdc", "79L15", "1N4001", false},
      {-15, 0.15f, "-18 to -24vdc", "7915", "1N4001", false},
      {-15, 1, "-18 to -24vdc", "7915", "1N4001", false},
      {-15, 16, "-18 to -24vdc", "7915", "1N5400", true},
      {-24, 0.1f, "-28 to -30vdc", "7924", "1N4001", false},
      {-24, 1, "-28 to -30vdc", "7924", "1N4001", false},
      {-24, 3, "-28 to -30vdc", "7924", "1N4001", true},
      {-24, 16, "-28 to -30vdc", "7924", "1N4001", true},
  };
  for (const SelectionCase& c : cases) expect_selection(select_fixed_negative, c, "2N3055", DesignKind::negative);
}

TEST(SelectFixed, ShowsTheComputingNoticeOnABlueScreen) {
  // Both stages have the same signature, so the loop holds them as function pointers.
  for (auto select : {select_fixed_positive, select_fixed_negative}) {
    Stage stage;
    stage.screen.set_color(15, 1);  // as the entry screen leaves them
    // The 12 left on row 7 must be gone afterwards: the loop below expects that row blank, which
    // shows that the stage clears the screen before it writes.
    stage.screen.set_cursor(7, 49);
    stage.screen.print_text("12");
    // A positive voltage is enough for the negative stage too, since only the screen is checked
    // here and not the parts.
    stage.record.output_voltage = 12;
    stage.record.load_current = 1;
    select(stage.context, DesignProgress::going_on);
    for (int row = 1; row <= 25; ++row) {
      const std::string text =
          row == 12 ? std::string(31, ' ') + "COMPUTING VALUES" + std::string(33, ' ') : std::string(80, ' ');
      EXPECT_EQ(testing::row_text(stage.screen, row), text) << "row " << row;
      EXPECT_EQ(testing::row_colours(stage.screen, row), std::string(80, 'w')) << "row " << row;
    }
    // The notice ends with a line feed, so whatever prints next starts on row 13.
    EXPECT_EQ(stage.screen.cursor_row(), 13);
    EXPECT_EQ(stage.screen.cursor_column(), 1);
  }
}

// A menu return from the entry before must pass through as the result. The stage still draws its
// screen, but it chooses no parts, even though a voltage is already in the record.
TEST(SelectFixed, AMenuReturnShowsTheNoticeAndChangesNothing) {
  for (auto select : {select_fixed_positive, select_fixed_negative}) {
    Stage stage;
    stage.screen.set_color(15, 1);
    stage.record.output_voltage = 12;  // a voltage accepted before M at the current prompt
    EXPECT_EQ(select(stage.context, DesignProgress::menu_return), DesignProgress::menu_return);
    EXPECT_EQ(testing::row_text(stage.screen, 12).substr(31, 16), "COMPUTING VALUES");
    const DesignRecord& r = stage.record;
    EXPECT_EQ(r.output_voltage, 12.0f);
    EXPECT_EQ(r.load_current, 0.0f);
    // Tests false as long as no input range has been chosen.
    EXPECT_FALSE(r.input_range);
    EXPECT_EQ(r.regulator_part, "");
    EXPECT_EQ(r.diode_part, "");
    EXPECT_FALSE(r.pass_transistor);
    EXPECT_EQ(r.transistor_part, "");
    // Compared with a fresh record, so the test does not depend on which kind is the default.
    EXPECT_EQ(r.kind, DesignRecord{}.kind);
  }
}

// Uses one record for two designs. The first must need a transistor and the second must not,
// otherwise a value left behind would not show.
TEST(SelectFixed, APassTransistorDoesNotReachTheNextDesign) {
  Stage stage;
  stage.record.output_voltage = 5;
  stage.record.load_current = 5.5f;
  select_fixed_positive(stage.context, DesignProgress::going_on);
  // Without a transistor in the first design the rest would prove nothing, so the test stops here.
  ASSERT_TRUE(stage.record.pass_transistor);
  ASSERT_EQ(stage.record.transistor_part, "2N3791");

  stage.record.reset();  // the main loop's step before every design
  stage.record.output_voltage = -12;
  // 0.5 A lies between the bounds of 0.1 A and 1 A, so -12 V takes the 7912 alone.
  stage.record.load_current = 0.5f;
  select_fixed_negative(stage.context, DesignProgress::going_on);
  EXPECT_EQ(stage.record.regulator_part, "7912");
  EXPECT_FALSE(stage.record.pass_transistor);
  EXPECT_EQ(stage.record.transistor_part, "");
}

}  // namespace
}  // namespace qn
