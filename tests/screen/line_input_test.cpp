/*
 * Feeds scripted keys to Screen::line_input through a fake host and checks the line it returns,
 * the cells it echoed, the cursor and the bells. Names in braces in a script are special keys.
 * line_input writes the prompt, reports the entry, shows the screen before it waits for a key, and
 * at Enter either returns the text or asks for it again; a break or an exhausted script leaves by
 * a ProgramEnd exception instead. Tests that fill the rows with letters set the cursor afterwards,
 * since the filling moves it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "screen/program_end.h"
#include "screen/screen.h"
#include "support/fake_host.h"
#include "support/screen_rows.h"

namespace qn {
namespace {

using testing::FakeHost;
using testing::row_text;

// Remembers where the entry cursor stood at every wait for a key.
class RecordingHost : public FakeHost {
 public:
  using FakeHost::FakeHost;
  void show(const Screen& screen) override {
    FakeHost::show(screen);
    // Stored as a copy, since the cursor changes before the next wait. The three vectors grow
    // together, so one index means the same wait in all of them.
    cursors.push_back(screen.entry_cursor());
    const EntryCursor& c = screen.entry_cursor();
    // Column 81 occurs when a prompt ends in column 80; there is no such cell to read, so -1 is
    // recorded.
    lit_in_cursor_cell.push_back(c.column <= Screen::columns ? lit_pixels(screen, c.row, c.column) : -1);
    top_row_lit.push_back(c.column <= Screen::columns ? lit_pixels(screen, c.row, c.column, 1) : -1);
  }
  // Rows and columns count from 1, pixels from 0. Counting covers only the top pixel_rows rows of
  // the cell, so a value of 1 tells a full block from a lower half.
  static int lit_pixels(const Screen& screen, int row, int column, int pixel_rows = Screen::cell_height) {
    int lit = 0;
    for (int y = 0; y < pixel_rows; ++y) {
      for (int x = 0; x < Screen::cell_width; ++x) {
        lit += screen.pixel((column - 1) * Screen::cell_width + x, (row - 1) * Screen::cell_height + y) != 0;
      }
    }
    return lit;
  }
  std::vector<EntryCursor> cursors;
  std::vector<int> lit_in_cursor_cell;
  std::vector<int> top_row_lit;
};

std::string cells(const Screen& screen, int row, int column, std::size_t count) {
  std::string codes;
  // Codes are kept as they are, 0 included, so the result can hold a null character and must be
  // compared as a std::string.
  for (std::size_t i = 0; i < count; ++i) codes += static_cast<char>(screen.code_at(row, column + static_cast<int>(i)));
  return codes;
}

// Every row filled with its own letter (row 1 'a' ... row 25 'y'), so scrolls
// and blanked cells show up.
void fill_rows(Screen& screen) {
  for (int row = 1; row <= Screen::text_rows; ++row) {
    screen.set_cursor(row, 1);
    screen.print_text(std::string(80, static_cast<char>('a' + row - 1)));
  }
}

// result is what line_input returns and shown is the raw echo, so they can differ by quotes and
// outer blanks. The e that ends shown proves that the next cell was left alone: after abc and
// Backspace it is "ab e", the c blanked and the e kept.
struct EditCase {
  const char* name;
  const char* script;
  std::string result;
  std::string shown;  // row 5 from column 10 after the entry; row 5 starts as all 'e'
  int bells;
};
// GoogleTest finds this through the argument's namespace. The name alone is printed; the texts can
// hold control characters.
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class LineInputEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineInputEditTest, EditsTheLine) {
  const EditCase& c = GetParam();
  FakeHost host(c.script);
  Screen screen(host);
  fill_rows(screen);
  screen.set_cursor(5, 10);
  EXPECT_EQ(screen.line_input(""), c.result);
  EXPECT_EQ(cells(screen, 5, 10, c.shown.size()), c.shown);
  EXPECT_EQ(host.bells, c.bells);
  // Enter has to be the last key read, with none left over. The lines fit in row 5, so the newline
  // leads to row 6.
  EXPECT_TRUE(host.keys.empty());
  EXPECT_EQ(screen.cursor_row(), 6);
  EXPECT_EQ(screen.cursor_column(), 1);
}

// Tab stores blanks up to the next multiple of 8: 6 after ab, a full 8 after eight characters, and
// from position 1 it overwrites bcdefgh. In tab_inserts the 8 leading blanks are echoed but
// missing from the result, as they are outside quotes. The 11 refused keys ring once each, while
// the ignored ones are silent. The lengths 6 and 8 given to std::string keep the embedded null
// from ending the text.
INSTANTIATE_TEST_SUITE_P(
    LineInputKeys, LineInputEditTest,
    ::testing::Values(
        EditCase{"plain", "12{Enter}", "12", "12e", 0}, EditCase{"enter_as_ctrl_m", "12{Ctrl-M}", "12", "12e", 0},
        EditCase{"overwrite", "abc{Left}{Left}X{Enter}", "aXc", "aXce", 0},
        EditCase{"insert", "abc{Left}{Left}{Ins}X{Enter}", "aXbc", "aXbce", 0},
        EditCase{"insert_by_aliases", "abc{Ctrl-]}{Ctrl-]}{Ctrl-R}X{Enter}", "aXbc", "aXbce", 0},
        EditCase{"left_at_start", "{Left}a{Enter}", "a", "ae", 0},
        EditCase{"right", "abc{Home}{Right}{Right}X{Enter}", "abX", "abXe", 0},
        EditCase{"right_at_end_stores_a_blank", "ab{Right}c{Enter}", "ab c", "ab ce", 0},
        EditCase{"ctrl_backslash_is_right", "ab{Ctrl-\\}c{Enter}", "ab c", "ab ce", 0},
        EditCase{"backspace", "abc{Backspace}{Enter}", "ab", "ab e", 0},
        EditCase{"backspace_inside", "abc{Left}{Backspace}{Enter}", "ac", "ac e", 0},
        EditCase{"backspace_at_start_deletes_there", "abc{Home}{Backspace}{Enter}", "bc", "bc e", 0},
        EditCase{"backspace_on_empty_line", "{Backspace}x{Enter}", "x", "xe", 0},
        EditCase{"ctrl_h_is_backspace", "abc{Ctrl-H}{Enter}", "ab", "ab e", 0},
        EditCase{"del", "abc{Home}{Del}{Enter}", "bc", "bc e", 0},
        EditCase{"del_at_end", "abc{Del}{Enter}", "abc", "abce", 0},
        EditCase{"word_left", "one two{Ctrl-Left}X{Enter}", "one Xwo", "one Xwoe", 0},
        EditCase{"word_left_twice", "one two{Ctrl-B}{Ctrl-B}X{Enter}", "Xne two", "Xne twoe", 0},
        EditCase{"word_left_inside_word", "one two{Left}{Ctrl-Left}X{Enter}", "one Xwo", "one Xwoe", 0},
        EditCase{"word_left_over_punctuation", "ab;;cd{Ctrl-Left}{Ctrl-Left}X{Enter}", "Xb;;cd", "Xb;;cde", 0},
        EditCase{"word_right", "one two{Home}{Ctrl-Right}X{Enter}", "one Xwo", "one Xwoe", 0},
        EditCase{"word_right_to_end", "ab;;{Home}{Ctrl-F}{Ctrl-F}X{Enter}", "ab;;X", "ab;;Xe", 0},
        EditCase{"home", "abc{Home}X{Enter}", "Xbc", "Xbce", 0},
        EditCase{"ctrl_k_then_ctrl_n", "abc{Ctrl-K}{Ctrl-N}X{Enter}", "abcX", "abcXe", 0},
        EditCase{"end", "abc{Home}{End}X{Enter}", "abcX", "abcXe", 0},
        EditCase{"ctrl_end", "abcdef{Left}{Left}{Left}{Ctrl-End}{Enter}", "abc", "abc   e", 0},
        EditCase{"ctrl_e", "abcdef{Home}{Right}{Ctrl-E}x{Enter}", "ax", "ax    e", 0},
        EditCase{"esc", "abc{Esc}x{Enter}", "x", "x  e", 0}, EditCase{"ctrl_u", "abc{Ctrl-U}{Enter}", "", "   e", 0},
        EditCase{"home_then_enter_keeps_the_line", "abc{Home}{Enter}", "abc", "abce", 0},
        EditCase{"tab", "ab{Tab}c{Enter}", "ab      c", "ab      ce", 0},
        EditCase{"tab_at_a_multiple_of_8", "abcdefgh{Ctrl-I}x{Enter}", "abcdefgh        x", "abcdefgh        xe", 0},
        EditCase{"tab_overwrites", "abcdefghij{Home}{Right}{Tab}{Enter}", "a       ij", "a       ije", 0},
        EditCase{"tab_inserts", "abc{Home}{Ins}{Tab}{Enter}", "abc", "        abce", 0},
        EditCase{"ignored", "a{Ctrl-J}{F1}{F12}{Ctrl-T}b{Enter}", "ab", "abe", 0},
        EditCase{"refused",
                 "a{Up}{Down}{PgUp}{PgDn}{Ctrl-Home}{Ctrl-PgDn}{Ctrl-PgUp}{Ctrl-G}{Ctrl-L}{Ctrl-^}{Ctrl-_}b{Enter}",
                 "ab", "abe", 11},
        EditCase{"control_characters_are_stored", "\"a{Ctrl-A}{Ctrl-Z}{#0}{#255}b{Enter}",
                 std::string("a\x01\x1a\0\xff"
                             "b",
                             6),
                 std::string("\"a\x01\x1a\0\xff"
                             "be",
                             8),
                 0},
        EditCase{"insert_survives_backspace", "abc{Home}{Ins}XY{Backspace}Z{Enter}", "XZabc", "XZabce", 0},
        EditCase{"insert_off_after_left", "abc{Home}{Ins}X{Left}Y{Enter}", "Yabc", "Yabce", 0},
        EditCase{"insert_off_after_home", "abc{Ins}{Home}X{Enter}", "Xbc", "Xbce", 0},
        EditCase{"ins_twice_is_off", "abc{Home}{Ins}{Ins}X{Enter}", "Xbc", "Xbce", 0},
        EditCase{"quoted_blanks_kept", "\" a \"{Enter}", " a ", "\" a \"e", 0}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// Which keys end insert mode: the flag the cursor shows while Enter is awaited.
TEST(LineInputInsertMode, SwitchedOffOnlyByMovingAndErasingKeys) {
  // The bool tells whether insert mode is still on after the key. The empty key gives the starting
  // state, and Ctrl-] and Ctrl-U act as Left and Esc do.
  const std::pair<const char*, bool> cases[] = {
      {"", true},         {"{Backspace}", true}, {"{Del}", true},       {"{Tab}", true},        {"x", true},
      {"{Ins}", false},   {"{Left}", false},     {"{Right}", false},    {"{Ctrl-Left}", false}, {"{Ctrl-Right}", false},
      {"{Home}", false},  {"{End}", false},      {"{Ctrl-End}", false}, {"{Esc}", false},       {"{Ctrl-]}", false},
      {"{Ctrl-U}", false}};
  for (const auto& [key, still_on] : cases) {
    SCOPED_TRACE(key);
    // Insert mode is switched on with the cursor on the c, then the key acts. The show before
    // Enter is the last one recorded, so back() holds the state the key left.
    RecordingHost host("abc{Left}{Ins}" + std::string(key) + "{Enter}");
    Screen screen(host);
    screen.line_input("");
    EXPECT_EQ(host.cursors.back().insert, still_on);
  }
}

TEST(LineInputInsertMode, IsOffAtTheStartOfEveryEntry) {
  RecordingHost host("a{Ins}{Enter}b{Enter}");
  Screen screen(host);
  screen.line_input("");
  EXPECT_TRUE(host.cursors.back().insert);
  EXPECT_EQ(screen.line_input(""), "b");
  // The first entry waits three times, for a, Ins and Enter, which takes indexes 0 to 2; index 3
  // is the first wait of the second entry.
  EXPECT_FALSE(host.cursors[3].insert);
}

TEST(LineInputLimit, TheLineHoldsAtMost255Characters) {
  const std::string full(255, 'x');
  // With its opening quote this makes 250 characters. The next tab stop is 256, 6 blanks on, and 5
  // of them reach the limit of 255 before the bell.
  const std::string almost(249, 'x');
  struct Case {
    const char* name;
    std::string script;
    std::string result;
    int bells;
  };
  // Overwriting does not lengthen the line, so it works without a bell when the line is full; a
  // key that would add a 256th character is refused with one.
  const Case cases[] = {
      {"256th_refused", full + "x{Enter}", full, 1},
      {"insert_when_full", full + "{Home}{Ins}y{Enter}", full, 1},
      {"overwrite_when_full", full + "{Home}y{Enter}", "y" + full.substr(1), 0},
      {"right_at_end_when_full", full + "{Right}{Enter}", full, 1},
      // quoted, so the blanks the tab stores are kept: 5 of its 6 blanks fit
      {"tab_stops_at_the_limit", "\"" + almost + "{Tab}{Enter}", almost + "     ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host(c.script);
    Screen screen(host);
    screen.set_cursor(1, 1);
    EXPECT_EQ(screen.line_input(""), c.result);
    EXPECT_EQ(host.bells, c.bells);
  }
}

TEST(LineInputEcho, ALongLineContinuesOnTheNextRow) {
  FakeHost host("abcdefghij{Home}{Del}{Enter}");
  Screen screen(host);
  fill_rows(screen);
  // Columns 75 to 80 take six characters and ghij goes to row 6. After Home and Del the whole tail
  // is drawn again one place to the left, across the row end, with a blank where the j was.
  screen.set_cursor(5, 75);
  EXPECT_EQ(screen.line_input(""), "bcdefghij");
  EXPECT_EQ(cells(screen, 5, 70, 11), "eeeeebcdefg");
  EXPECT_EQ(cells(screen, 6, 1, 6), "hij ff");
  // Enter is pressed with the cursor at the line's start in row 5, yet the newline counts from the
  // line's end in row 6.
  EXPECT_EQ(screen.cursor_row(), 7);
  EXPECT_EQ(screen.cursor_column(), 1);
}

// Past the window's bottom the screen scrolls and the line's start moves up
// with it; typing over rows already reached scrolls no further.
TEST(LineInputEcho, ALineThatPassesTheBottomScrollsItsStartUp) {
  FakeHost host("abcdefghij{Esc}abcdefghij{Backspace}{Backspace}{Enter}");
  Screen screen(host);
  fill_rows(screen);
  // The g would go below row 24, so the screen scrolls and the line now starts in row 23. After
  // Esc the second typing stays in rows 23 and 24. Enter's newline scrolls once more and leaves
  // the start in row 22.
  screen.set_cursor(24, 75);
  EXPECT_EQ(screen.line_input(""), "abcdefgh");
  // Scrolled twice: once when the line reached a new row, once by Enter's newline.
  EXPECT_EQ(row_text(screen, 1), std::string(80, 'c'));
  EXPECT_EQ(cells(screen, 22, 73, 8), "xxabcdef");
  EXPECT_EQ(cells(screen, 23, 1, 5), "gh   ");
  EXPECT_EQ(row_text(screen, 24), std::string(80, ' '));
  EXPECT_EQ(row_text(screen, 25), std::string(80, 'y'));
  EXPECT_EQ(screen.cursor_row(), 24);
  EXPECT_EQ(screen.cursor_column(), 1);
}

TEST(LineInputEcho, ALineStartedOnTheLastRowLeavesItsStartThere) {
  FakeHost host("abcdefghij{Enter}");
  Screen screen(host);
  fill_rows(screen);
  // Row 25 does not scroll, so abcdef stays there. The first scroll makes room for ghij in row 24,
  // and Enter's scroll lifts it to row 23.
  screen.set_cursor(25, 75);
  EXPECT_EQ(screen.line_input(""), "abcdefghij");
  EXPECT_EQ(cells(screen, 25, 73, 8), "yyabcdef");
  EXPECT_EQ(cells(screen, 23, 1, 5), "ghij ");
  EXPECT_EQ(row_text(screen, 1), std::string(80, 'c'));
  EXPECT_EQ(screen.cursor_row(), 24);
}

// A prompt that ends in column 80 leaves the entry past the end of the row.
TEST(LineInputEcho, AnEntryStartingPastTheEndOfARow) {
  struct Case {
    const char* script;
    std::string row_6;
    int end_row;
  };
  // With Enter alone, the newline from past column 80 leads to row 6, not a row further. Once ab
  // stands in row 6, it leads to row 7.
  for (const Case& c : {Case{"{Enter}", std::string(4, 'f'), 6}, Case{"ab{Enter}", "abff", 7}}) {
    SCOPED_TRACE(c.script);
    RecordingHost host(c.script);
    Screen screen(host);
    fill_rows(screen);
    screen.set_cursor(5, 71);
    screen.line_input("0123456789");
    EXPECT_EQ(host.cursors.front().row, 5);
    EXPECT_EQ(host.cursors.front().column, 81);
    EXPECT_EQ(cells(screen, 6, 1, 4), c.row_6);
    EXPECT_EQ(screen.cursor_row(), c.end_row);
    EXPECT_EQ(screen.cursor_column(), 1);
  }
}

TEST(LineInputPrompt, IsWrittenGlyphByGlyphWithoutAFitTest) {
  FakeHost host("{Enter}");
  Screen screen(host);
  fill_rows(screen);
  int entry_row = 0, entry_column = 0;
  // Runs inside line_input, after the prompt is written, and stores into the locals it captured by
  // reference.
  host.on_entry = [&](const Screen& s) {
    entry_row = s.cursor_row();
    entry_column = s.cursor_column();
  };
  screen.set_cursor(3, 60);
  const std::string prompt = "Press <ENTER> to return to the MAIN MENU.\a";
  EXPECT_EQ(screen.line_input(prompt), "");
  // From column 60 there is room for 21 of the 42 characters, so the prompt is cut there and the
  // other 21 fill columns 1 to 21 of row 4.
  EXPECT_EQ(cells(screen, 3, 59, 22), "c" + prompt.substr(0, 21));
  EXPECT_EQ(cells(screen, 4, 1, 22), prompt.substr(21) + "d");
  EXPECT_EQ(entry_row, 4);
  EXPECT_EQ(entry_column, 22);
  EXPECT_EQ(host.bells, 0);  // the bell code in a prompt is only a glyph
  EXPECT_EQ(screen.cursor_row(), 5);
}

TEST(LineInputRedo, ARefusedLineIsTypedAgainFromTheCursor) {
  struct Case {
    int row, column;
    std::vector<std::pair<int, int>> entries;  // cursor as each attempt waits
    int redo_row;                              // "Redo from start" at the end
    int end_row;
  };
  // The comma outside quotes gets 12,5 refused. From row 7, Enter leads to row 8, the message
  // stands in row 9 and the new prompt in row 10, where the entry starts at column 3. From row 24
  // those newlines scroll instead: both entries wait in row 24, and the last newline lifts the
  // message from row 23 to row 22.
  const Case cases[] = {{7, 49, {{7, 51}, {10, 3}}, 9, 11}, {24, 1, {{24, 3}, {24, 3}}, 22, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    FakeHost host("12,5{Enter}7{Enter}");
    Screen screen(host);
    std::vector<std::pair<int, int>> entries;
    host.on_entry = [&](const Screen& s) { entries.emplace_back(s.cursor_row(), s.cursor_column()); };
    screen.set_cursor(c.row, c.column);
    EXPECT_EQ(screen.line_input("P>"), "7");
    EXPECT_EQ(entries, c.entries);
    EXPECT_EQ(host.entries, 2);
    EXPECT_EQ(cells(screen, c.redo_row, 1, 16), "Redo from start ");
    EXPECT_EQ(cells(screen, c.redo_row + 1, 1, 4), "P>7 ");
    EXPECT_EQ(screen.cursor_row(), c.end_row);
    EXPECT_EQ(screen.cursor_column(), 1);
  }
}

TEST(LineInputRedo, PromptsAgainUntilALineIsAccepted) {
  // Text after a closing quote is refused, and so is a bare comma. In the third line the comma is
  // inside quotes and only blanks follow them, so it is accepted.
  FakeHost host("\"a\"x{Enter},{Enter}\"a,b\"  {Enter}");
  Screen screen(host);
  screen.set_cursor(1, 1);
  EXPECT_EQ(screen.line_input(""), "a,b");
  EXPECT_EQ(host.entries, 3);
}

TEST(LineInputBreak, EndsTheRunWithBreakWrittenAtTheCursor) {
  for (const char* key : {"{Ctrl-C}", "{Ctrl-Break}"}) {
    SCOPED_TRACE(key);
    FakeHost host(std::string("ab") + key + "xyz{Enter}");
    Screen screen(host);
    fill_rows(screen);
    screen.set_cursor(5, 10);
    // line_input must leave by an exception here, so a normal return is the failure.
    try {
      screen.line_input("");
      ADD_FAILURE() << "no break";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, exit_status::break_key);
    }
    EXPECT_EQ(host.discarded, 4);  // x, y, z and Enter
    // The a and b take columns 10 and 11, the break text columns 12 to 18, and the e in column 19
    // is untouched.
    EXPECT_EQ(cells(screen, 5, 9, 11), "eab*Break*e");
    EXPECT_FALSE(screen.entry_cursor().waiting);
  }
}

TEST(LineInputHost, ReportsTheEntryOnceThenTheCursorAtEveryWait) {
  RecordingHost host("ab{Left}{Ins}{Enter}");
  Screen screen(host);
  // Both start at values the checks below reject, so a callback that never ran would be noticed.
  int shows_at_entry = -1;
  bool waiting_at_entry = true;
  host.on_entry = [&](const Screen& s) {
    shows_at_entry = host.shows;
    waiting_at_entry = s.entry_cursor().waiting;
  };
  screen.set_cursor(5, 10);
  screen.line_input("");
  EXPECT_EQ(host.entries, 1);
  EXPECT_EQ(shows_at_entry, 0);
  EXPECT_FALSE(waiting_at_entry);
  // Waiting, insert, row and column at each of the five waits: the column goes 10, 11, 12 as a and
  // b are typed, then back to 11 for Left, and Ins changes only the flag.
  const std::vector<std::vector<int>> expected = {
      {1, 0, 5, 10}, {1, 0, 5, 11}, {1, 0, 5, 12}, {1, 0, 5, 11}, {1, 1, 5, 11}};
  ASSERT_EQ(host.cursors.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const EntryCursor& c = host.cursors[i];
    EXPECT_EQ((std::vector<int>{c.waiting, c.insert, c.row, c.column}), expected[i]) << i;
  }
  EXPECT_FALSE(screen.entry_cursor().waiting);
}

// In graphics mode the cursor is a block drawn over its cell only while a key
// is awaited: never in the picture afterwards, even when the run ends there.
TEST(LineInputHost, GraphicsCursorIsDrawnOnlyWhileWaiting) {
  // There is no Enter, so the third wait finds no key and the run ends. Index 2 below is that
  // wait, at the cell after the a, with insert mode on.
  RecordingHost host("a{Ins}");
  Screen screen(host);
  screen.enter_graphics_mode();
  screen.set_cursor(30, 10);
  try {
    screen.line_input("");
    ADD_FAILURE() << "the keys should run out";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, exit_status::keys_ran_out);
  }
  ASSERT_EQ(host.lit_in_cursor_cell.size(), 3u);
  EXPECT_EQ(host.lit_in_cursor_cell[0], Screen::cell_width * Screen::cell_height);  // full block
  EXPECT_GT(host.lit_in_cursor_cell[2], 0);                                         // lower half
  EXPECT_LT(host.lit_in_cursor_cell[2], Screen::cell_width * Screen::cell_height);
  // A lower half leaves the top pixel row of the cell dark; a full block would light it.
  EXPECT_EQ(host.top_row_lit[2], 0);
  // The picture afterwards is that of the typed "a" alone.
  FakeHost plain_host;
  Screen plain(plain_host);
  plain.enter_graphics_mode();
  plain.set_cursor(30, 10);
  plain.print_text("a");
  // Makes sure the a lit something, so the comparison below is not between two empty pictures.
  EXPECT_GT(RecordingHost::lit_pixels(plain, 30, 10), 0);
  EXPECT_TRUE(screen.pixels() == plain.pixels());
  EXPECT_FALSE(screen.entry_cursor().waiting);
}

}  // namespace
}  // namespace qn
