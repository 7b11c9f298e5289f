// The main loop: which design a menu entry starts, the reset at the top of
// every pass, and the ways the run ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/run_program.h"
#include "support/fake_host.h"
#include "support/screen_rows.h"

namespace qn {
namespace {

using testing::FakeHost;

struct Outcome {
  int status = -1;
  std::string last_entry_rows;  // rows 1 to 25 of the screen at the last entry that waited
  int graphics_entries = 0;     // entries that waited on a graphics screen
};

Outcome run_with_keys(const std::string& keys) {
  FakeHost host(keys);
  Screen screen(host);
  DesignRecord record;
  DesignContext context{screen, record, std::filesystem::path("/nonexistent-drive-c")};
  Outcome outcome;
  host.on_entry = [&](const Screen& waiting) {
    outcome.last_entry_rows.clear();
    for (int row = 1; row <= waiting.rows(); ++row) outcome.last_entry_rows += testing::row_text(waiting, row) + "\n";
    if (waiting.mode() == ScreenMode::graphics) ++outcome.graphics_entries;
  };
  try {
    run_program(context);
  } catch (const ProgramEnd& end) {
    outcome.status = end.status;
  }
  return outcome;
}

struct Dispatch {
  std::string selection;
  std::string shows;  // a text that only the screen the selection leads to shows
};

TEST(RunProgram, TheSelectionNumberPicksTheDesign) {
  const std::vector<Dispatch> cases = {
      {"1", "POSITIVE REGULATION"}, {"1.0", "POSITIVE REGULATION"}, {" 1", "POSITIVE REGULATION"},
      {"2", "NEGITIVE REGULATION"}, {"2 ", "NEGITIVE REGULATION"},  {"3abc", "VARIABLE POSITIVE REGULATION"},
      {"0", "You must select"},     {"5", "You must select"},       {"-1", "You must select"},
      {"1.5", "You must select"},   {"4.5", "You must select"},     {"abc", "You must select"},
      {"", "You must select"},      {"1 2", "You must select"},
  };
  for (const Dispatch& dispatch : cases) {
    const Outcome outcome = run_with_keys("{Enter}" + dispatch.selection + "{Enter}");
    EXPECT_EQ(outcome.status, exit_status::keys_ran_out) << dispatch.selection;
    EXPECT_NE(outcome.last_entry_rows.find(dispatch.shows), std::string::npos)
        << "selection '" << dispatch.selection << "' shows:\n"
        << outcome.last_entry_rows;
  }
}

// While a result waits, the checks' verdict is put beside it (never on it),
// and taken away when the menu comes back; an abandoned design has none.
TEST(RunProgram, EachResultIsDescribedByItsVerdict) {
  FakeHost host("{Enter}1{Enter}12{Enter}.1{Enter}{Enter}2{Enter}-15{Enter}3{Enter}{Enter}1{Enter}m{Enter}");
  Screen screen(host);
  DesignRecord record;
  DesignContext context{screen, record, std::filesystem::path("/nonexistent-drive-c")};
  std::vector<std::string> while_waiting;
  host.on_entry = [&](const Screen&) {
    while_waiting.push_back(host.described.empty() ? std::string("(none)") : host.described.back());
  };
  EXPECT_THROW(run_program(context), ProgramEnd);
  const std::vector<std::string> expected = {
      "checks: fail — regulator-heat: 1.08 W in the 78L12 at high mains (quarnelis design positive --vout 12 "
      "--iload 0.1)",
      "",
      "checks: warn — regulator-current: 1.25 A through the 7915, above its 1 A rating (quarnelis design "
      "negative --vout -15 --iload 3)",
      ""};
  EXPECT_EQ(host.described, expected);
  // The one at the parts list's wait is the design's own.
  EXPECT_NE(std::find(while_waiting.begin(), while_waiting.end(), expected[0]), while_waiting.end());
}

TEST(RunProgram, SelectionFourQuitsWithABlueScreen) {
  for (const std::string quit : {"4", "4E0", "  4"}) {
    FakeHost host("{Enter}" + quit + "{Enter}");
    Screen screen(host);
    DesignRecord record;
    DesignContext context{screen, record, {}};
    int status = -1;
    try {
      run_program(context);
    } catch (const ProgramEnd& end) {
      status = end.status;
    }
    EXPECT_EQ(status, exit_status::ok) << quit;
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(testing::row_colours(screen, row), std::string(80, 'w')) << quit << " row " << row;
      EXPECT_EQ(testing::row_text(screen, row), std::string(80, ' ')) << quit << " row " << row;
    }
    EXPECT_EQ(host.bells, 0);
  }
}

TEST(RunProgram, WhatIsTypedAtTheTitleAndTheNoticeIsIgnored) {
  const Outcome outcome = run_with_keys("4{Enter}9{Enter}4{Enter}4{Enter}");  // title, menu 9, notice, menu 4
  EXPECT_EQ(outcome.status, exit_status::ok);
}

// An abandoned design draws no schematic and its parts list never waits.
TEST(RunProgram, TheMenuComesBackAfterANoticeAndAfterAnAbandonedDesign) {
  for (const std::string keys :
       {"{Enter}7{Enter}{Enter}", "{Enter}1{Enter}M{Enter}", "{Enter}3{Enter}5{Enter}m{Enter}"}) {
    const Outcome outcome = run_with_keys(keys);
    EXPECT_EQ(outcome.status, exit_status::keys_ran_out);
    EXPECT_NE(outcome.last_entry_rows.find("Make a selection from the MAIN MENU"), std::string::npos)
        << keys << "\n"
        << outcome.last_entry_rows;
    EXPECT_EQ(outcome.graphics_entries, 0) << keys;
  }
}

TEST(RunProgram, ResetEmptiesEveryFieldAndTheSelection) {
  DesignRecord record;
  record.output_voltage = 12;
  record.input_range = InputRange{15, 18};
  record.load_current = 6;
  record.regulator_part = "7812";
  record.diode_part = "1N5400";
  record.pass_transistor = true;
  record.transistor_part = "2N3791";
  record.kind = DesignKind::negative;
  record.input_voltage = 18;
  record.r2_exact = 2064;
  record.r2_chosen = 5000;
  std::string selection = "1";
  reset_program_state(record, selection);
  const DesignRecord fresh;
  EXPECT_EQ(record.output_voltage, fresh.output_voltage);
  EXPECT_EQ(record.load_current, 0.0f);
  EXPECT_FALSE(record.pass_transistor);
  EXPECT_EQ(record.input_voltage, 0.0f);
  EXPECT_EQ(record.r2_exact, 0.0f);
  EXPECT_EQ(record.r2_chosen, 0.0f);
  EXPECT_EQ(record.kind, fresh.kind);
  EXPECT_FALSE(record.input_range);
  for (const std::string* text : {&record.regulator_part, &record.diode_part, &record.transistor_part, &selection}) {
    EXPECT_TRUE(text->empty()) << *text;
  }
}

}  // namespace
}  // namespace qn
