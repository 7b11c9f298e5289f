// The three entry screens: their layout as it stands while an entry waits,
// the acceptance rules at their single-precision bounds, the menu return at
// every prompt, and the redraw after a rejected entry.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "shell/parameter_entry.h"
#include "support/fake_host.h"
#include "support/screen_rows.h"
#include "support/waiting_screens.h"

namespace qn {
namespace {

using testing::FakeHost;
using EntryScreen = DesignProgress (*)(DesignContext&);

using Waiting = testing::WaitingScreen;

// A screen run on a fresh record with a key script; every wait is kept.
struct EntryRun {
  // The whole run happens inside the constructor, so a test only reads results. The recorder has
  // to be attached before the screen is entered, or the first wait would be missed. The script
  // must bring the screen to its end, either with an accepted current or with an entry beginning
  // with M.
  EntryRun(EntryScreen enter, std::string_view script) : host(script) {
    testing::keep_waiting_screens(host, waits);
    progress = enter(context);
  }

  // Members are built in the order they are declared. The screen needs the host and the context
  // needs the screen and the record, so this order must be kept. The waits must also exist before
  // the constructor body hands them to the recorder.
  FakeHost host;
  Screen screen{host};
  // Both values start at 0, which is how the menu tests can tell that an entry was never written.
  DesignRecord record;
  DesignContext context{screen, record, {}};
  std::vector<Waiting> waits;
  // Holds going_on only until the constructor body replaces it with what the screen returned.
  DesignProgress progress = DesignProgress::going_on;
};

// What a test needs to drive any of the three screens the same way. Rows and columns count from 1,
// as the cursor does, while the kept rows are indexed from 0, so row 7 is text[6].
struct ScreenCase {
  const char* name;
  EntryScreen enter;
  const char* voltage;  // one the screen accepts
  // The number the record must hold after the text above has been entered.
  float voltage_value;
  int voltage_row, voltage_column;  // where its entry is read
  int current_row, current_column;
};

// Each entry is read two columns after its label ends. The positive voltage label has 25
// characters from column 22, so it ends at 46 and the entry starts at 49. The adjustable block
// starts its labels at column 17, which puts the same entry at 44.
const ScreenCase screens[] = {
    {"positive", enter_positive_parameters, "12", 12, 7, 49, 10, 54},
    {"negative", enter_negative_parameters, "-12", -12, 7, 49, 10, 54},
    {"adjustable", enter_adjustable_parameters, "12", 12, 7, 44, 10, 58},
};

// One untouched row of the 80-column screen, used to show that a block has not been drawn yet.
const std::string blank_row(80, ' ');

// Rows 1 to 25 as the positive screen stands while its current entry waits.
const std::array<std::string_view, 25> positive_current_wait_text = {
    "                        VORN - QUARNELIS                                        ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                              POSITIVE REGULATION                               ",
    "                                                                                ",
    "                     Regulated output voltage=  12                              ",
    "                     (Select 5, 9, 12, 15, or 24 volts.)                        ",
    "                                                                                ",
    "                     Maximum expected load current=                             ",
    "                     (11 amps maximum for these designs.)                       ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "       Provide the required parameters then <ENTER>;     <M> for MAIN MENU      ",
};
// w = white on blue, g = black on light grey, C = black on cyan.
const std::array<std::string_view, 25> positive_current_wait_colours = {
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCgggggggggggggggggggggggggggwwwwggggggggCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCggggggggggggggggggggggggggggggggwwwwwwgCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
};

// The 12 is accepted and leads to the current prompt, and the M then ends the run. The second kept
// screen is the one compared: it shows the 12 in its field, and the current field still empty
// because the M has not been typed yet.
TEST(PositiveEntryScreen, StandsCellByCellAsItWaitsForTheCurrent) {
  EntryRun run(enter_positive_parameters, "12{Enter}M{Enter}");
  // An ASSERT and not an EXPECT, because the next line would index past the end if the second wait
  // never came.
  ASSERT_EQ(run.waits.size(), 2u);
  const Waiting& seen = run.waits[1];
  testing::expect_rows(seen, 1, positive_current_wait_text, positive_current_wait_colours);
  EXPECT_EQ(seen.cursor_row, 10);
  EXPECT_EQ(seen.cursor_column, 54);
}

// The other two screens differ in their title, blocks and fields.
TEST(EntryScreens, DrawTheirTitleBlocksAndFields) {
  // One screen's expected middle part. Only the rows that differ between the screens are spelled
  // out here; the title and the prompt line are checked against the positive screen's arrays.
  struct Layout {
    EntryScreen enter;
    std::string_view voltage;
    std::array<std::string_view, 8> rows;  // rows 5 to 12 while the current entry waits
    std::array<std::string_view, 8> colours;
  };
  // In the colour rows the run of w inside the grey block is the entry field. Its width differs by
  // screen: the voltage field is four columns on the positive screen and six on the negative one,
  // so the rows can't be copied from one layout to another.
  const Layout layouts[] = {
      {enter_negative_parameters,
       "-12",
       {"                              NEGITIVE REGULATION                               ",
        "                                                                                ",
        "                     Regulated output voltage=  -12                             ",
        "                     (Select -5, -9, -12, -15, or -24)                          ",
        "                                                                                ",
        "                     Maximum expected load current=                             ",
        "                     (16 amps maximum for these designs.)                       ",
        "                                                                                "},
       {"CCCCCCCCCCCCCCCCCCCCwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwCCCCCCCCCCCCCCCCCCCCC",
        "CCCCCCCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggCCCCCCCCCCCCCCCCCCCCC",
        "CCCCCCCCCCCCCCCCCCCCgggggggggggggggggggggggggggwwwwwwggggggCCCCCCCCCCCCCCCCCCCCC",
        "CCCCCCCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggCCCCCCCCCCCCCCCCCCCCC",
        "CCCCCCCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggCCCCCCCCCCCCCCCCCCCCC",
        "CCCCCCCCCCCCCCCCCCCCggggggggggggggggggggggggggggggggwwwwwwgCCCCCCCCCCCCCCCCCCCCC",
        "CCCCCCCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggCCCCCCCCCCCCCCCCCCCCC",
        "CCCCCCCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggCCCCCCCCCCCCCCCCCCCCC"}},
      {enter_adjustable_parameters,
       "12",
       {"                         VARIABLE POSITIVE REGULATION                           ",
        "                                                                                ",
        "                Regulated output voltage=  12                                   ",
        "                (Can't be less then 1.2 or greater then 37)                     ",
        "                                                                                ",
        "                Maximum expected load current(in amps)=                         ",
        "                (11 amps is the maximum for these designs.)                     ",
        "                                                                                "},
       {"CCCCCCCCCCCCCCCwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwCCCCCCCCCCCCCCCCCC",
        "CCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggggggggggCCCCCCCCCCCCCCCCCC",
        "CCCCCCCCCCCCCCCgggggggggggggggggggggggggggwwwwwgggggggggggggggCCCCCCCCCCCCCCCCCC",
        "CCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggggggggggCCCCCCCCCCCCCCCCCC",
        "CCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggggggggggCCCCCCCCCCCCCCCCCC",
        "CCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggggwwwwwgCCCCCCCCCCCCCCCCCC",
        "CCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggggggggggCCCCCCCCCCCCCCCCCC",
        "CCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggggggggggCCCCCCCCCCCCCCCCCC"}},
  };
  for (const Layout& layout : layouts) {
    // The view is turned into a string first because a view and a literal can't be joined with +.
    // The voltage must be one the screen accepts, or the second wait would be at the voltage
    // prompt again.
    EntryRun run(layout.enter, std::string(layout.voltage) + "{Enter}M{Enter}");
    ASSERT_EQ(run.waits.size(), 2u);
    const Waiting& seen = run.waits[1];
    // Rows 1 and 25 are the same on all three screens, so a change to either text has to be made
    // for all of them together.
    EXPECT_EQ(seen.text[0], positive_current_wait_text[0]);
    EXPECT_EQ(seen.text[24], positive_current_wait_text[24]);
    EXPECT_EQ(seen.colours[23], std::string(80, 'w'));
    testing::expect_rows(seen, 5, layout.rows, layout.colours);
  }
}

// Leaving at the first prompt freezes the screen before any voltage is accepted. Rows 10 to 12
// must then still be plain cyan background, which shows that the current block is drawn only after
// the voltage has been read.
TEST(EntryScreens, ReadTheVoltageBeforeTheCurrentBlockIsDrawn) {
  for (const ScreenCase& s : screens) {
    SCOPED_TRACE(s.name);
    EntryRun run(s.enter, "M{Enter}");
    ASSERT_EQ(run.waits.size(), 1u);
    const Waiting& seen = run.waits[0];
    EXPECT_EQ(seen.cursor_row, s.voltage_row);
    EXPECT_EQ(seen.cursor_column, s.voltage_column);
    for (int row = 10; row <= 12; ++row) {
      EXPECT_EQ(seen.text[row - 1], blank_row) << "row " << row;
      EXPECT_EQ(seen.colours[row - 1], std::string(80, 'C')) << "row " << row;
    }
  }
}

// Each rule on its own: an entry at the prompt, then M to leave at whichever
// prompt comes next. A rejection sounds the tone and asks at the same place.
struct RuleCase {
  EntryScreen enter;
  const char* entry;
  bool accepted;
  // Compared with ==, so it must be the single-precision value nearest to the typed text, as 12.5f
  // is for 12.5. An entry with no leading number is stored as 0.
  float stored;
};

// There are two waits whichever way the rule goes, and the row of the second tells which. With 12
// the M is read at the current prompt, row 10, without a tone; with 12.5 it is read at the voltage
// prompt again, row 7, after one tone. Both runs therefore end in a menu return.
void expect_voltage_rule(const RuleCase& c) {
  SCOPED_TRACE(::testing::Message() << "voltage '" << c.entry << "'");
  EntryRun run(c.enter, std::string(c.entry) + "{Enter}M{Enter}");
  // A failed ASSERT leaves only this helper, so the calling loop goes on with its next case.
  ASSERT_EQ(run.waits.size(), 2u);
  EXPECT_EQ(run.record.output_voltage, c.stored);  // stored whether accepted or not
  EXPECT_EQ(run.host.bells, c.accepted ? 0 : 1);
  EXPECT_EQ(run.waits[1].cursor_row, c.accepted ? 10 : 7);
  EXPECT_EQ(run.progress, DesignProgress::menu_return);
}

// The voltage passed in must be acceptable to the screen under test. If it were rejected, the
// current entry would be read as a second voltage and the checks would be about the wrong rule.
void expect_current_rule(const RuleCase& c, const char* voltage) {
  SCOPED_TRACE(::testing::Message() << "current '" << c.entry << "'");
  EntryRun run(c.enter, std::string(voltage) + "{Enter}" + c.entry + "{Enter}M{Enter}");
  EXPECT_EQ(run.record.load_current, c.stored);
  EXPECT_EQ(run.host.bells, c.accepted ? 0 : 1);
  // Accepted, the screen ends and the M is left over; rejected, the M is read at the current prompt.
  EXPECT_EQ(run.progress, c.accepted ? DesignProgress::going_on : DesignProgress::menu_return);
  // Two keys left means the M and its Enter were never read, so an accepted current ends the
  // screen without another prompt.
  EXPECT_EQ(run.host.keys.size(), c.accepted ? 2u : 0u);
  // The last wait is at the current prompt either way: the second wait when the entry is accepted,
  // the third when it is asked again.
  EXPECT_EQ(run.waits.back().cursor_row, 10);
}

// The number at the start of the entry decides, so 12V and 12.0 both count as 12, while 12.5 and
// 10 match no listed value. The quoted entry begins with a quotation mark and not with M, so it is
// rejected as 0 and does not return to the menu.
TEST(PositiveEntryScreen, AcceptsOnlyTheListedVoltagesAndCurrentsUpTo11) {
  const auto p = enter_positive_parameters;
  for (const RuleCase& c : {RuleCase{p, "5", true, 5}, RuleCase{p, "9", true, 9}, RuleCase{p, "12", true, 12},
                            RuleCase{p, "15", true, 15}, RuleCase{p, "24", true, 24}, RuleCase{p, "12V", true, 12},
                            RuleCase{p, "12.0", true, 12}, RuleCase{p, "12.5", false, 12.5f},
                            RuleCase{p, "-12", false, -12}, RuleCase{p, "10", false, 10}, RuleCase{p, "0", false, 0},
                            RuleCase{p, "", false, 0}, RuleCase{p, "abc", false, 0}, RuleCase{p, "\" M\"", false, 0}}) {
    expect_voltage_rule(c);
  }
  // The smallest accepted current is 1E-7: it passes, and 9.99999E-8 just under it fails. At the
  // top, single-precision values near 11 lie about 0.00000095 apart, so 11.000001 becomes the very
  // next value above 11 and must fail.
  for (const RuleCase& c :
       {RuleCase{p, "1E-7", true, 1e-7f}, RuleCase{p, ".0000001", true, 1e-7f}, RuleCase{p, "0.5", true, 0.5f},
        RuleCase{p, "11", true, 11}, RuleCase{p, "0", false, 0}, RuleCase{p, "0.00000005", false, 5e-8f},
        RuleCase{p, "9.99999E-8", false, 9.99999e-8f}, RuleCase{p, "11.5", false, 11.5f},
        RuleCase{p, "11.000001", false, 11.000001f}, RuleCase{p, "-1", false, -1}, RuleCase{p, "", false, 0}}) {
    expect_current_rule(c, "12");
  }
}

// The minus sign is part of the rule: 15 and 5 are refused although -15 and -5 are listed.
TEST(NegativeEntryScreen, AcceptsOnlyTheListedVoltagesAndCurrentsUpTo16) {
  const auto n = enter_negative_parameters;
  for (const RuleCase& c :
       {RuleCase{n, "-5", true, -5}, RuleCase{n, "-9", true, -9}, RuleCase{n, "-12", true, -12},
        RuleCase{n, "-15", true, -15}, RuleCase{n, "-24", true, -24}, RuleCase{n, "15", false, 15},
        RuleCase{n, "-15.5", false, -15.5f}, RuleCase{n, "5", false, 5}, RuleCase{n, "", false, 0}}) {
    expect_voltage_rule(c);
  }
  // The limit here is 16, so 11.5 passes although the other two screens reject it.
  for (const RuleCase& c :
       {RuleCase{n, "1E-7", true, 1e-7f}, RuleCase{n, "16", true, 16}, RuleCase{n, "11.5", true, 11.5f},
        RuleCase{n, "16.1", false, 16.1f}, RuleCase{n, "0.00000005", false, 5e-8f}}) {
    expect_current_rule(c, "-15");
  }
}

// Any voltage within the range will do, not just a listed one, so 12.34 passes. Near 37 the
// single-precision values are about 0.0000038 apart: 37.000001 rounds to 37 and passes, while
// 37.000003 rounds to the next value up and fails. At the lower end 1.1999999 becomes the value
// just below 1.2f.
TEST(AdjustableEntryScreen, AcceptsVoltagesFrom1Point2To37AndCurrentsUpTo11) {
  const auto a = enter_adjustable_parameters;
  for (const RuleCase& c :
       {RuleCase{a, "1.2", true, 1.2f}, RuleCase{a, "37", true, 37}, RuleCase{a, "12.34", true, 12.34f},
        // The nearest single-precision value decides: this one is 37 itself.
        RuleCase{a, "37.000001", true, 37}, RuleCase{a, "1.1999999", false, 1.1999999f},
        RuleCase{a, "1.1", false, 1.1f}, RuleCase{a, "37.5", false, 37.5f}, RuleCase{a, "37.000003", false, 37.000003f},
        RuleCase{a, "-12", false, -12}, RuleCase{a, "", false, 0}}) {
    expect_voltage_rule(c);
  }
  for (const RuleCase& c : {RuleCase{a, "1E-7", true, 1e-7f}, RuleCase{a, "11", true, 11},
                            RuleCase{a, "11.5", false, 11.5f}, RuleCase{a, "0", false, 0}}) {
    expect_current_rule(c, "5");
  }
}

// Only the first letter counts, in either case, so m12 is a menu return and not the number 12.
TEST(EntryScreens, AnEntryBeginningWithMGoesBackToTheMenuAtEveryPrompt) {
  for (const ScreenCase& s : screens) {
    for (const char* entry : {"M", "m", "Menu", "m12"}) {
      SCOPED_TRACE(::testing::Message() << s.name << " '" << entry << "'");
      {
        // The trailing 1 and Enter are there to be left over. Two keys remaining prove that the
        // screen stopped reading at the menu entry.
        EntryRun run(s.enter, std::string(entry) + "{Enter}1{Enter}");
        EXPECT_EQ(run.progress, DesignProgress::menu_return);
        EXPECT_EQ(run.waits.size(), 1u);  // nothing more is asked
        EXPECT_EQ(run.host.keys.size(), 2u);
        EXPECT_EQ(run.record.output_voltage, 0.0f);  // not written
        EXPECT_EQ(run.host.bells, 0);
      }
      {
        // The same at the second prompt. The accepted voltage stays in the record, but the current
        // is still 0 because a menu entry is recognised before anything is stored.
        EntryRun run(s.enter, std::string(s.voltage) + "{Enter}" + entry + "{Enter}1{Enter}");
        EXPECT_EQ(run.progress, DesignProgress::menu_return);
        EXPECT_EQ(run.waits.size(), 2u);
        EXPECT_EQ(run.host.keys.size(), 2u);
        EXPECT_EQ(run.record.output_voltage, s.voltage_value);
        EXPECT_EQ(run.record.load_current, 0.0f);
        EXPECT_EQ(run.host.bells, 0);
      }
    }
  }
}

// 20 is above the limit of 11 but is stored before it is judged, and the M that follows leaves it
// there. After a menu return the record can therefore hold a value that failed its rule, so its
// contents count only when the screen returns going_on.
TEST(EntryScreens, AMenuReturnKeepsTheLastRejectedValue) {
  EntryRun run(enter_positive_parameters, "12{Enter}20{Enter}M{Enter}");
  EXPECT_EQ(run.record.output_voltage, 12.0f);
  EXPECT_EQ(run.record.load_current, 20.0f);
  EXPECT_EQ(run.progress, DesignProgress::menu_return);
}

// A current of 2 is within the limits of all three screens, so one script ending serves them all.
// The colours left set, 15 on 1, are what the next text would be written in.
TEST(EntryScreens, BothValuesAcceptedLeaveWhiteOnBlueInForce) {
  for (const ScreenCase& s : screens) {
    SCOPED_TRACE(s.name);
    EntryRun run(s.enter, std::string(s.voltage) + "{Enter}2{Enter}");
    EXPECT_EQ(run.record.load_current, 2.0f);
    EXPECT_EQ(run.progress, DesignProgress::going_on);
    EXPECT_EQ(run.screen.foreground(), 15);
    EXPECT_EQ(run.screen.background(), 1);
  }
}

TEST(PositiveEntryScreen, ARejectedVoltageRedrawsItsBlockOnly) {
  // 15 characters from column 49 reach column 63, past the block's last column, 59.
  EntryRun run(enter_positive_parameters, "123456789012345{Enter}M{Enter}");
  ASSERT_EQ(run.waits.size(), 2u);
  const Waiting& seen = run.waits[1];
  EXPECT_EQ(seen.beeps, 1);
  EXPECT_EQ(seen.cursor_row, 7);
  EXPECT_EQ(seen.cursor_column, 49);
  // The redraw reaches only to column 59, so it wipes the first eleven characters typed, in
  // columns 49 to 59. The last four, 2345 in columns 60 to 63, stay on the screen.
  EXPECT_EQ(seen.text[6],
            std::string(21, ' ') + "Regulated output voltage=" + std::string(13, ' ') + "2345" + std::string(17, ' '));
  // Columns 1 to 20 are background, 21 to 47 block, 48 to 51 the empty field and 52 to 59 block
  // again. The next four keep the entry's white on blue, and the remaining 17 are background.
  EXPECT_EQ(seen.colours[6],
            std::string(20, 'C') + std::string(27, 'g') + "wwww" + std::string(8, 'g') + "wwww" + std::string(17, 'C'));
  for (int row = 10; row <= 12; ++row) EXPECT_EQ(seen.colours[row - 1], std::string(80, 'C')) << "row " << row;
  EXPECT_EQ(seen.text[7], positive_current_wait_text[7]);
}

// 99 is over the limit of 11, so there are three waits: the voltage, the current, and the current
// asked again. Comparing the third with the second shows what the redraw changed and what it left
// alone.
TEST(AdjustableEntryScreen, ARejectedCurrentRedrawsItsBlockAndKeepsTheVoltage) {
  EntryRun run(enter_adjustable_parameters, "12{Enter}99{Enter}M{Enter}");
  ASSERT_EQ(run.waits.size(), 3u);
  const Waiting& seen = run.waits[2];
  EXPECT_EQ(seen.beeps, 1);
  EXPECT_EQ(seen.cursor_row, 10);
  EXPECT_EQ(seen.cursor_column, 58);
  EXPECT_EQ(seen.text[6], run.waits[1].text[6]);  // the voltage entry still in its field
  // Offset 43 is column 44, where this screen reads its voltage.
  EXPECT_EQ(seen.text[6].substr(43, 2), "12");
  // The label ends at column 55 and the other 25 columns are blank, so the rejected 99 is gone
  // from its field.
  EXPECT_EQ(seen.text[9], std::string(16, ' ') + "Maximum expected load current(in amps)=" + std::string(25, ' '));
  EXPECT_EQ(seen.colours[9], run.waits[1].colours[9]);
}

}  // namespace
}  // namespace qn
