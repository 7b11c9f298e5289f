/*
 * Checks the parts list that is printed over a finished schematic, and the prompt that then waits
 * for Enter. Most tests feed scripted keys to a Stage, let run_result_picture draw and print, and
 * compare the picture it captured at the first wait with the expected rows or with the screen left
 * afterwards. The PartsListLook tests draw and print in separate steps instead, so that they can
 * copy the schematic's pixels in between and look at the screen from the host's on_entry callback
 * while the program waits.
 */
#include <gtest/gtest.h>

#include "result_picture_fixture.h"
#include "support/screen_rows.h"

namespace qn::testing {
namespace {

// Expected rows go through padded before they are compared, so a check covers the whole row,
// including the blanks after the text.
const std::string banner = padded("                        VORN - QUARNELIS");
const std::string prompt_row = padded("                   Press <ENTER> to return to the MAIN MENU.");
const std::string blank_row = padded("");

// One design and the list it must produce. The number of rows has to fit first_row: a full fixed
// list has 10 rows from row 19, an adjustable one 12 from row 17, and a case about the last lines
// alone starts at 25 or 26.
struct ListCase {
  const char* name;
  bool adjustable;
  DesignRecord record;
  int first_row;                  // the list's rows run from here to row 28
  std::vector<std::string> rows;  // the list rows as they read, first_row onwards
};

// The schematic's R2 label shares row 24 with the D2 line.
const std::string r2_label = std::string(22, ' ') + "R2";

// The design command may give the stage another sense resistor than the tables' 0.6 Ω.
DesignRecord with_sense(DesignRecord record, double ohms) {
  record.sense_ohm = ohms;
  return record;
}

// The values start in column 12, with column 11 kept for the sign, so 12 V reads "     12 vdc"
// after Vout and -12 V reads "    -12 vdc". Without a transistor the last two rows are expected
// empty. The sense resistor is R1 in a fixed design but R3 in an adjustable one, where R1 and R2
// set the voltage. Fractions are shown without a leading zero, as in .82Ω.
std::vector<ListCase> list_cases() {
  return {
      {"fixed_positive_12V",
       false,
       fixed_record(12, 0.5f, {15, 18}, "7812", "1N4001", ""),
       19,
       {"  Input  15 to 18vdc", "  IC1      7812", "  C1       .1uf", "  C2       .1uf", "  D1       1N4001",
        "  D2       1N4001", "  Vout     12 vdc", "  Load     .5 amps", "", ""}},
      {"fixed_negative_12V",
       false,
       fixed_record(-12, 0.5f, {-15, -18}, "7912", "1N4001", ""),
       19,
       {"  Input  -15 to -18vdc", "  IC1      7912", "  C1       .1uf", "  C2       .1uf", "  D1       1N4001",
        "  D2       1N4001", "  Vout    -12 vdc", "  Load     .5 amps", "", ""}},
      {"fixed_positive_pass",
       false,
       fixed_record(12, 11, {15, 18}, "7812", "1N5400", "2N3791"),
       19,
       {"  Input  15 to 18vdc", "  IC1      7812", "  C1       .1uf", "  C2       .1uf", "  D1       1N5400",
        "  D2       1N5400", "  Vout     12 vdc", "  Load     11 amps", "  R1       .6Ω", "  Q1       2N3791"}},
      {"fixed_negative_pass",
       false,
       fixed_record(-5, 2, {-9, -12}, "7905", "1N5400", "2N3055"),
       19,
       {"  Input  -9 to -12vdc", "  IC1      7905", "  C1       .1uf", "  C2       .1uf", "  D1       1N5400",
        "  D2       1N5400", "  Vout    -5 vdc", "  Load     2 amps", "  R1       .6Ω", "  Q1       2N3055"}},
      {"fixed_negative_sense",
       false,
       with_sense(fixed_record(-15, 3, {-18, -24}, "7915", "1N5400", "2N3055"), 2.2),
       19,
       {"  Input  -18 to -24vdc", "  IC1      7915", "  C1       .1uf", "  C2       .1uf", "  D1       1N5400",
        "  D2       1N5400", "  Vout    -15 vdc", "  Load     3 amps", "  R1       2.2Ω", "  Q1       2N3055"}},
      {"fixed_positive_sense_10",
       false,
       with_sense(fixed_record(12, 3, {15, 18}, "7812", "1N5400", "2N3791"), 10),
       26,
       {"  Load     3 amps", "  R1       10Ω", "  Q1       2N3791"}},
      {"fixed_tiny_load",
       false,
       fixed_record(5, 1e-7f, {9, 12}, "78L05", "1N4001", ""),
       25,
       {"  Vout     5 vdc", "  Load     .0000001 amps", "", ""}},
      {"adjustable",
       true,
       adjustable_record(12, 1, "LM317T", "1N4001", "", 2500),
       17,
       {"  Input    18 vdc", "  IC1      LM317T", "  R1       240 Ω", "  R2       2.5 KΩ", "  C1       .1uf",
        "  C2       .1uf", "  D1       1N4001", "  D2       1N4001" + r2_label, "  Vout     12 vdc",
        "  Load     1 amps", "", ""}},
      {"adjustable_pass",
       true,
       adjustable_record(1.25f, 1.6f, "LM317T", "1N5400", "2N3791", 470),
       17,
       {"  Input    7.25 vdc", "  IC1      LM317T", "  R1       240 Ω", "  R2       470 Ω", "  C1       .1uf",
        "  C2       .1uf", "  D1       1N5400", "  D2       1N5400" + r2_label, "  Vout     1.25 vdc",
        "  Load     1.6 amps", "  R3       .6Ω", "  Q1       2N3791"}},
      {"adjustable_sense",
       true,
       with_sense(adjustable_record(1.25f, 1.6f, "LM317T", "1N5400", "2N3791", 470), 0.82),
       26,
       {"  Load     1.6 amps", "  R3       .82Ω", "  Q1       2N3791"}},
  };
}

class PartsList : public ::testing::TestWithParam<ListCase> {};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in its messages in
// place of the raw bytes.
void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

TEST_P(PartsList, WritesItsLinesInYellowIntoThePanelAndWaitsOnRow30) {
  const ListCase& c = GetParam();
  Stage stage(c.record, "{Enter}");
  const Waiting waiting = run_result_picture(stage, c.adjustable);
  // Rows are indexed by their number on the screen, 1 to 30, so the vector has 31 entries and
  // index 0 goes unused. This has to be an ASSERT: without a captured wait there are no rows, and
  // the lookups below would read past the end.
  ASSERT_EQ(waiting.rows.size(), 31u) << "the list never waited for Enter";
  EXPECT_EQ(stage.host.entries, 1);

  EXPECT_EQ(waiting.rows[1], banner);
  for (std::size_t i = 0; i < c.rows.size(); ++i) {
    EXPECT_EQ(waiting.rows[static_cast<std::size_t>(c.first_row) + i], padded(c.rows[i])) << "row " << c.first_row + i;
  }
  EXPECT_EQ(waiting.rows[29], blank_row);
  EXPECT_EQ(waiting.rows[30], prompt_row);
}

INSTANTIATE_TEST_SUITE_P(Designs, PartsList, ::testing::ValuesIn(list_cases()),
                         [](const auto& variant) { return std::string(variant.param.name); });

TEST(PartsListLook, TextIsYellowOnBlackAndNothingElseOfThePictureChanges) {
  Stage stage(fixed_record(12, 11, {15, 18}, "7812", "1N5400", "2N3791"), "{Enter}");
  stage.draw(false);
  // A copy, taken before the list is printed, so the later printing can't change what the callback
  // compares with.
  const std::vector<std::uint8_t> schematic = stage.screen.pixels();
  // The checks below run only if the callback is called; without this flag a list that never
  // waited would pass unnoticed.
  bool waited = false;
  stage.host.on_entry = [&](const Screen& screen) {
    waited = true;
    EXPECT_EQ(screen.foreground(), 14);
    EXPECT_TRUE(cells_show(screen, 1, 1, std::string(banner), yellow));
    EXPECT_TRUE(cells_show(screen, 19, 3, "Input", yellow));
    EXPECT_TRUE(cells_show(screen, 19, 10, "15 to 18vdc", yellow));
    EXPECT_TRUE(cells_show(screen, 25, 3, "Vout", yellow));
    EXPECT_TRUE(cells_show(screen, 25, 11, " 12 vdc", yellow));
    EXPECT_TRUE(cells_show(screen, 27, 3, "R1", yellow));
    // Character 234 is the glyph that the row comparisons read as Ω.
    EXPECT_TRUE(cells_show(screen, 27, 12, ".6" + repeat_char(1, 234), yellow));
    EXPECT_TRUE(cells_show(screen, 28, 3, "Q1", yellow));
    EXPECT_TRUE(cells_show(screen, 28, 12, "2N3791", yellow));
    EXPECT_TRUE(cells_show(screen, 30, 20, "Press <ENTER> to return to the MAIN MENU.", yellow));
    EXPECT_EQ(screen.cursor_row(), 30);
    // The prompt's 41 characters start in column 20, so the cursor waits right behind them in
    // column 61.
    EXPECT_EQ(screen.cursor_column(), 61);
    // Outside the cells written, the schematic stands as it was drawn.
    const auto unchanged = [&](int x, int y) {
      return screen.pixel(x, y) == schematic[static_cast<std::size_t>(y * Screen::width + x)];
    };
    // Text rows are 16 pixels high, so y 16 to 463 covers rows 2 to 29. Row 1 with the banner and
    // row 30 with the prompt are left out, because text is written there. Pixel to cell is a
    // division plus one: y 288 is row 19.
    for (int y = 16; y < 464; ++y) {
      const int row = y / Screen::cell_height + 1;
      for (int x = 0; x < Screen::width; ++x) {
        const int column = x / Screen::cell_width + 1;
        const bool written = row >= 19 && row <= 28 && column >= 3 && column <= 21;
        if (!written && !unchanged(x, y)) {
          // One failure is enough; returning here avoids a message for each changed pixel.
          ADD_FAILURE() << "pixel (" << x << "," << y << ") changed";
          return;
        }
      }
    }
  };
  print_parts_list_fixed(stage.context);
  EXPECT_TRUE(waited);
}

TEST(PartsListLook, RowsWithoutATransistorStayAsTheSchematicLeftThem) {
  Stage stage(adjustable_record(12, 1, "LM317T", "1N4001", "", 2500), "{Enter}");
  stage.draw(true);
  const std::vector<std::uint8_t> schematic = stage.screen.pixels();
  stage.host.on_entry = [&](const Screen& screen) {
    // These are rows 27 and 28, y 416 to 447, where a design with a transistor lists R3 and Q1.
    // PartsList reads them as blank either way, so this test also asks for character code 0, which
    // shows that no character, not even a space, was written there.
    for (int y = 26 * Screen::cell_height; y < 28 * Screen::cell_height; ++y) {
      for (int x = 0; x < Screen::width; ++x) {
        ASSERT_EQ(screen.pixel(x, y), schematic[static_cast<std::size_t>(y * Screen::width + x)])
            << "(" << x << "," << y << ")";
      }
    }
    for (int column = 1; column <= Screen::columns; ++column) {
      EXPECT_EQ(screen.code_at(27, column), 0) << column;
      EXPECT_EQ(screen.code_at(28, column), 0) << column;
    }
  };
  print_parts_list_adjustable(stage.context);
  // Proves that the callback above ran, and that it ran once.
  EXPECT_EQ(stage.host.entries, 1);
}

// R2 from column 11 of row 20: sign position, digits, the blank print_number
// adds, the unit, the ohm glyph.
struct R2Case {
  float ohms;
  const char* shown;
};

// Checks the R2 line alone, over the range where its unit changes.
class R2Value : public ::testing::TestWithParam<R2Case> {};

void PrintTo(const R2Case& c, std::ostream* out) { *out << c.ohms << " ohms"; }

TEST_P(R2Value, ScalesAt999And999999) {
  Stage stage(adjustable_record(12, 1, "LM317T", "1N4001", "", GetParam().ohms), "{Enter}");
  const Waiting waiting = run_result_picture(stage, true);
  ASSERT_EQ(waiting.rows.size(), 31u);
  EXPECT_EQ(waiting.rows[20], padded(std::string("  R2      ") + GetParam().shown));
}

// The pairs sit on either side of each change of unit. 998 stays in ohms and 999 is already in
// kilohms, where single precision shows up as .9990001; 999999 is still in kilohms and 1000000 is
// in megohms. 22099998 is the nearest float below 22100000, as floats of this size are 2 apart:
// the lower one reads 22.1 MΩ, the upper one goes back to plain ohms in exponent form.
INSTANTIATE_TEST_SUITE_P(Table, R2Value,
                         ::testing::Values(R2Case{470, " 470 Ω"}, R2Case{998, " 998 Ω"}, R2Case{999, " .9990001 KΩ"},
                                           R2Case{4700, " 4.7 KΩ"}, R2Case{10000, " 10 KΩ"},
                                           R2Case{999999, " 999.999 KΩ"}, R2Case{1000000, " 1 MΩ"},
                                           R2Case{2200000, " 2.2 MΩ"}, R2Case{22100000, " 2.21E+07 Ω"},
                                           R2Case{22099998, " 22.1 MΩ"}, R2Case{0, " 0 Ω"}));

// The newline after Enter is on the last row: rows 1 to 29 move up one text row.
TEST(PartsListPrompt, EnterScrollsThePictureUpOneRow) {
  Stage stage(fixed_record(12, 0.5f, {15, 18}, "7812", "1N4001", ""), "{Enter}");
  const Waiting waiting = run_result_picture(stage, false);
  ASSERT_EQ(waiting.rows.size(), 31u);
  const Screen& screen = stage.screen;
  EXPECT_EQ(screen.mode(), ScreenMode::graphics);
  EXPECT_NE(row_text(screen, 1), banner);
  // Each row now shows what stood one row lower at the wait, so row 1 holds the old row 2 and the
  // banner is gone. Row 30 takes no part in the scroll and keeps the prompt.
  for (int row = 1; row <= 28; ++row) EXPECT_EQ(row_text(screen, row), waiting.rows[static_cast<std::size_t>(row) + 1]);
  EXPECT_EQ(row_text(screen, 29), blank_row);
  EXPECT_EQ(row_text(screen, 30), prompt_row);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < Screen::width; ++x) {
      // The same move in pixels: up to y 447 the picture comes from 16 pixels lower, y 448 to 463
      // is the cleared row 29, and from y 464 on nothing has moved.
      const std::uint8_t expected = y < 448 ? waiting.pixel(x, y + 16) : y < 464 ? black : waiting.pixel(x, y);
      ASSERT_EQ(screen.pixel(x, y), expected) << "(" << x << "," << y << ")";
    }
  }
  // The frame's top edge, drawn on y 18, now stands on y 2.
  EXPECT_TRUE(stroke_is(screen, 1, 2, 638, 2, white));
}

TEST(PartsListPrompt, ACommaIsRefusedAndMovesThePictureFurther) {
  Stage stage(fixed_record(12, 0.5f, {15, 18}, "7812", "1N4001", ""), ",{Enter}{Enter}");
  const Waiting waiting = run_result_picture(stage, false);
  ASSERT_EQ(waiting.rows.size(), 31u);
  const Screen& screen = stage.screen;
  // The comma line and the empty line after it count as two entries, while the captured picture is
  // still the one from the first.
  EXPECT_EQ(stage.host.entries, 2);
  // Four newlines on the bottom rows: after the refused line, before and after
  // "Redo from start", and after the accepted one.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(row_text(screen, row), waiting.rows[static_cast<std::size_t>(row) + 4]);
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < Screen::width; ++x) {
      // Four scrolls of 16 pixels make 64; the last y compared, 399, comes from 463, the bottom of
      // row 29.
      ASSERT_EQ(screen.pixel(x, y), waiting.pixel(x, y + 64)) << "(" << x << "," << y << ")";
    }
  }
  EXPECT_EQ(row_text(screen, 26), blank_row);
  // New text appears on row 29 and moves up with each later newline: "Redo from start" has two
  // after it and ends on row 27, the repeated prompt has one and ends on row 28. That prompt
  // starts in column 1, not in column 20 like the first.
  EXPECT_EQ(row_text(screen, 27), padded("Redo from start"));
  EXPECT_TRUE(cells_show(screen, 27, 1, "Redo from start", yellow));
  EXPECT_EQ(row_text(screen, 28), padded("Press <ENTER> to return to the MAIN MENU."));
  EXPECT_EQ(row_text(screen, 29), blank_row);
  // Row 30 doesn't scroll, so it still shows the first prompt with the refused comma echoed behind
  // it.
  EXPECT_EQ(row_text(screen, 30), padded("                   Press <ENTER> to return to the MAIN MENU.,"));
}

TEST(PartsListPrompt, WhateverIsTypedOnlyEndsTheWait) {
  Stage stage(fixed_record(12, 0.5f, {15, 18}, "7812", "1N4001", ""), "M{Enter}");
  const Waiting waiting = run_result_picture(stage, false);
  EXPECT_EQ(stage.host.entries, 1);
  // No key is left over: the M was read as part of the line that Enter ended, and it stays visible
  // behind the prompt.
  EXPECT_TRUE(stage.host.keys.empty());
  EXPECT_EQ(row_text(stage.screen, 30), padded("                   Press <ENTER> to return to the MAIN MENU.M"));
}

}  // namespace
}  // namespace qn::testing
