/*
 * Drives an 80-by-25 text screen through its public calls and reads back cells, colours, cursor,
 * bell count and revision. Each test gets a fresh screen on a fake host, sets a known picture and
 * cursor, prints, then compares. The rules under test depend on position: text wraps as a whole
 * when it does not fit, and a newline from row 24 or 25 scrolls rows 1 to 24 while row 25 stays
 * put. Column 81 stands for a cursor just past a full row.
 */
#include <gtest/gtest.h>

#include <string>

#include "screen/screen.h"
#include "support/fake_host.h"
#include "support/screen_rows.h"

namespace qn {
namespace {

using testing::FakeHost;
using testing::row_colours;
using testing::row_text;

class TextScreenTest : public ::testing::Test {
 protected:
  // Every row gets its own letter, so a moved row shows where it came from.
  void fill_rows() {
    // Row 1 gets 'A', row 12 'L', row 24 'X' and row 25 'Y'; the expected letters in the tests
    // rest on this. Without a newline, even the full row 25 does not scroll. The cursor ends past
    // that row, so tests that depend on its position set it again.
    for (int row = 1; row <= Screen::text_rows; ++row) {
      screen.set_cursor(row, 1);
      screen.print_text(std::string(80, static_cast<char>('A' + row - 1)));
    }
  }
  static std::string row_of(char ch) { return std::string(80, ch); }

  // The host must be declared before the screen, which is constructed from it; members are built
  // in declaration order and destroyed in reverse.
  FakeHost host;
  Screen screen{host};
};

struct WriteCase {
  const char* name;
  int row, column;
  std::size_t length;
  bool newline;
  // Both are 0 for an empty text, where the test skips the check.
  int first_row, first_column;  // where the first character lands
  // An end column of 81 means column 80 was filled and the wrap is still pending.
  int end_row, end_column;      // the cursor afterwards
};
void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class TextScreenWriteTest : public TextScreenTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(TextScreenWriteTest, FitsWrapsAndEnds) {
  const WriteCase& c = GetParam();
  std::string text;
  for (std::size_t i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
  screen.set_cursor(c.row, c.column);
  if (c.column == 81) {  // reach the past-the-end state by writing up to column 80
    screen.set_cursor(c.row, 80);
    screen.print_text("#");
  }
  screen.print_text(text, c.newline);
  if (c.length > 0) {
    EXPECT_EQ(screen.code_at(c.first_row, c.first_column), 'a');
  }
  EXPECT_EQ(screen.cursor_row(), c.end_row);
  EXPECT_EQ(screen.cursor_column(), c.end_column);
}

// Ten characters from column 75 find six cells left, so the whole text moves to row 6 and ends at
// column 11. From column 1 a long text is split instead: 256 is three full rows plus 16, so a
// start on row 2 ends on row 5, column 17. Filling a row and then asking for a newline advances
// one row, not two.
INSTANTIATE_TEST_SUITE_P(TextScreenWrites, TextScreenWriteTest,
                         ::testing::Values(WriteCase{"eighty_with_newline", 3, 1, 80, true, 3, 1, 4, 1},
                                           WriteCase{"does_not_fit", 5, 75, 10, false, 6, 1, 6, 11},
                                           WriteCase{"fits_to_column_80", 5, 71, 10, false, 5, 71, 5, 81},
                                           WriteCase{"ends_in_80_then_newline", 5, 71, 10, true, 5, 71, 6, 1},
                                           WriteCase{"past_the_end_one_character", 5, 81, 1, false, 6, 1, 6, 2},
                                           WriteCase{"past_the_end_empty_text", 5, 81, 0, false, 0, 0, 5, 81},
                                           WriteCase{"empty_with_newline", 5, 40, 0, true, 0, 0, 6, 1},
                                           WriteCase{"long_text_in_column_1_wraps", 5, 1, 100, false, 5, 1, 6, 21},
                                           WriteCase{"256_in_column_1_is_written", 2, 1, 256, false, 2, 1, 5, 17},
                                           WriteCase{"256_never_fits", 2, 2, 256, false, 3, 1, 6, 17},
                                           WriteCase{"255_wraps_from_column_1", 2, 1, 255, false, 2, 1, 5, 16}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(TextScreenTest, NewlineScrollsOnlyFromTheWindowBottomAndTheLastRow) {
  struct Case {
    int row;
    bool scrolls;
  };
  for (Case c : {Case{23, false}, Case{24, true}, Case{25, true}, Case{1, false}}) {
    SCOPED_TRACE(c.row);
    // The picture is rebuilt for each case because a scroll in an earlier one has shifted the
    // letters.
    fill_rows();
    screen.set_cursor(c.row, 7);
    screen.print_text("", true);
    // From row 25 the cursor goes up to row 24, the line that the scroll has just cleared.
    EXPECT_EQ(screen.cursor_row(), c.scrolls ? 24 : c.row + 1);
    EXPECT_EQ(screen.cursor_column(), 1);
    EXPECT_EQ(row_text(screen, 1), row_of(c.scrolls ? 'B' : 'A'));
    // After a scroll, row 23 holds the 'X' of the former row 24; otherwise it keeps its own 'W'.
    EXPECT_EQ(row_text(screen, 23), row_of(c.scrolls ? 'X' : 'W'));
    EXPECT_EQ(row_text(screen, 24), c.scrolls ? row_of(' ') : row_of('X'));
    EXPECT_EQ(row_text(screen, 25), row_of('Y'));  // the last row never moves
  }
}

TEST_F(TextScreenTest, EightyColumnsWithNewlineFromTheBottomScrollsOnce) {
  for (int row : {24, 25}) {
    SCOPED_TRACE(row);
    fill_rows();
    screen.set_cursor(row, 1);
    screen.print_text(row_of('#'), true);
    // A second scroll, one for the full row and one for the newline, would leave 'C' here.
    EXPECT_EQ(row_text(screen, 1), row_of('B'));
    EXPECT_EQ(row_text(screen, 24), row_of(' '));
    // Text written on row 24 moves up to row 23, while text on row 25 stays there although the
    // rows above it scroll.
    EXPECT_EQ(row_text(screen, row == 24 ? 23 : 25), row_of('#'));
    EXPECT_EQ(screen.cursor_row(), 24);
    EXPECT_EQ(screen.cursor_column(), 1);
  }
}

// A banner on row 2, then an 80-column text on row 25 with newline: the banner
// ends on row 1 and row 24 is a bar in the colours of that moment.
TEST_F(TextScreenTest, BottomLineScrollsTheBannerUp) {
  screen.set_color(0, 3);
  screen.clear_screen();
  screen.set_color(15, 1);
  screen.set_cursor(2, 30);
  screen.print_text("BANNER");
  const std::string bottom(80, '=');
  screen.set_cursor(25, 1);
  screen.print_text(bottom, true);

  EXPECT_EQ(row_text(screen, 1).substr(29, 6), "BANNER");
  // Colours travel with their cells. The banner starts in column 30, so 29 cells precede it and 45
  // follow, 80 in all.
  EXPECT_EQ(row_colours(screen, 1), std::string(29, 'C') + "wwwwww" + std::string(45, 'C'));
  EXPECT_EQ(row_text(screen, 2), row_of(' '));
  for (int row = 2; row <= 23; ++row) EXPECT_EQ(row_colours(screen, row), row_of('C')) << row;
  EXPECT_EQ(row_text(screen, 24), row_of(' '));
  EXPECT_EQ(row_colours(screen, 24), row_of('w'));
  EXPECT_EQ(row_text(screen, 25), bottom);
  EXPECT_EQ(row_colours(screen, 25), row_of('w'));
  EXPECT_EQ(screen.cursor_row(), 24);
  EXPECT_EQ(screen.cursor_column(), 1);
}

// The fill leaves the cursor past the end of row 25, so the final checks show that clearing also
// sends it home.
TEST_F(TextScreenTest, ClearScreenBlanksEveryRowInTheCurrentColours) {
  fill_rows();
  screen.set_color(1, 3);
  screen.clear_screen();
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(row_text(screen, row), row_of(' ')) << row;
    EXPECT_EQ(row_colours(screen, row), row_of('c')) << row;
  }
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 1);
}

TEST_F(TextScreenTest, ColoursReachOnlyLaterCells) {
  struct Case {
    int foreground;
    int background;  // -1: foreground only
    std::uint8_t attribute;
  };
  screen.set_cursor(3, 1);
  // The background counts modulo 8 and forms the high digit, so 14 on 9 is 0x1E. A foreground of
  // 16 or more sets the top bit: 30 is 16 + 14, which on background 1 gives 0x9E. The second case
  // inherits background 1 from the first, so the order matters.
  const Case cases[] = {{14, 9, 0x1E}, {15, -1, 0x1F}, {0, 7, 0x70}, {30, 1, 0x9E}, {1, 11, 0x31}};
  for (const Case& c : cases) {
    if (c.background < 0) {
      screen.set_color(c.foreground);
    } else {
      screen.set_color(c.foreground, c.background);
    }
    screen.print_text("x");
  }
  // Reading back after the last colour change would expose a change that recoloured earlier cells.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(screen.attribute_at(3, i + 1), cases[i].attribute) << i;
}

TEST_F(TextScreenTest, SetTextModeInTextModeChangesNothing) {
  fill_rows();
  screen.set_cursor(12, 33);
  screen.set_text_mode();
  EXPECT_EQ(row_text(screen, 1), row_of('A'));
  EXPECT_EQ(row_text(screen, 25), row_of('Y'));
  EXPECT_EQ(screen.cursor_row(), 12);
  EXPECT_EQ(screen.cursor_column(), 33);
}

TEST_F(TextScreenTest, PrintNumberAddsOneBlank) {
  fill_rows();
  screen.set_cursor(12, 11);
  screen.print_text("");
  screen.print_number(5.0f);
  // The 5 takes three cells, columns 11 to 13: a blank in place of the sign, the digit and a
  // trailing blank. The 'L' on either side shows that nothing else was overwritten.
  EXPECT_EQ(row_text(screen, 12).substr(9, 5), "L 5 L");
  EXPECT_EQ(screen.cursor_column(), 14);
}

TEST_F(TextScreenTest, ControlCodesActInsteadOfShowing) {
  struct Case {
    const char* name;
    std::string text;
    int end_row, end_column;
    const char* row_5;  // columns 1 to 12 of row 5 afterwards
  };
  // Some literals are split because a hex escape swallows following hex digits: "\x07c" would be
  // one character. For right_left, 'a' lands in column 5, two steps right put 'b' in 8, and two
  // steps left from 9 put 'c' in 7. The tab goes from column 7 to 9 and blanks the cells it
  // crosses, whereas cursor moves leave them alone.
  const Case cases[] = {
      {"bell",
       "ab\x07"
       "c",
       5, 8, "LLLLabcLLLLL"},
      {"tab", "ab\tc", 5, 10, "LLLLab  cLLL"},
      {"line_feed", "ab\nc", 6, 2, "LLLLabLLLLLL"},
      {"carriage_return", "ab\rc", 6, 2, "LLLLabLLLLLL"},
      {"home",
       "ab\x0b"
       "c",
       1, 2, "LLLLabLLLLLL"},
      {"right_left",
       "a\x1c\x1c"
       "b\x1d\x1d"
       "c",
       5, 8, "LLLLaLcbLLLL"},
      {"up_down",
       "a\x1e"
       "b\x1f\x1f"
       "c",
       6, 8, "LLLLaLLLLLLL"},
      {"backspace_is_a_glyph", "a\x08", 5, 7, "LLLLa\x08LLLLLL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int row = 1; row <= 25; ++row) {
      screen.set_cursor(row, 1);
      screen.print_text(std::string(80, 'L'));
    }
    screen.set_cursor(5, 5);
    screen.print_text(c.text);
    EXPECT_EQ(screen.cursor_row(), c.end_row);
    EXPECT_EQ(screen.cursor_column(), c.end_column);
    std::string row5;
    for (int column = 1; column <= 12; ++column) row5 += static_cast<char>(screen.code_at(5, column));
    EXPECT_EQ(row5, c.row_5);
  }
  // The count runs over all the cases, so none but the bell case may ring.
  EXPECT_EQ(host.bells, 1);
}

// A host redraws only when the revision has moved, so a change it misses stays off the display.
TEST_F(TextScreenTest, EveryChangeOfCellsCursorOrModeMovesTheRevisionOn) {
  struct Case {
    const char* name;
    void (*change)(Screen&);
  };
  // The cases run in order on one screen: back_to_text depends on into_graphics having left text
  // mode just before.
  const Case cases[] = {
      {"glyph", [](Screen& s) { s.print_text("x"); }},
      {"set_cursor", [](Screen& s) { s.set_cursor(3, 3); }},
      {"home", [](Screen& s) { s.print_text("\x0b"); }},
      {"right", [](Screen& s) { s.print_text("\x1c"); }},
      {"left", [](Screen& s) { s.print_text("\x1d"); }},
      {"up", [](Screen& s) { s.print_text("\x1e"); }},
      {"down", [](Screen& s) { s.print_text("\x1f"); }},
      {"newline", [](Screen& s) { s.print_text("", true); }},
      {"scroll",
       [](Screen& s) {
         s.set_cursor(24, 1);
         s.print_text("", true);
       }},
      {"clear_screen", [](Screen& s) { s.clear_screen(); }},
      {"into_graphics", [](Screen& s) { s.enter_graphics_mode(); }},
      {"back_to_text", [](Screen& s) { s.set_text_mode(); }},
      {"graphics_glyph",
       [](Screen& s) {
         s.enter_graphics_mode();
         s.print_text("x");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = screen.revision();
    c.change(screen);
    EXPECT_GT(screen.revision(), before);
  }
}

TEST_F(TextScreenTest, FormFeedClearsTheScreen) {
  fill_rows();
  screen.set_cursor(9, 9);
  screen.print_text(
      "a\x0c"
      "b");
  // The 'a' is wiped with everything else, and 'b' lands in the top left corner because the form
  // feed also homes the cursor.
  EXPECT_EQ(row_text(screen, 1), "b" + std::string(79, ' '));
  EXPECT_EQ(row_text(screen, 25), row_of(' '));
  EXPECT_EQ(screen.cursor_column(), 2);
}

}  // namespace
}  // namespace qn
