// The title screen, the main menu and the bad-selection notice as they stand
// while they wait for a key, cell by cell: the newline on row 25 scrolls
// everything drawn before it up one row and leaves a white-on-blue bar on row 24.
#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <vector>

#include "shell/menu_screens.h"
#include "shell/notices.h"
#include "support/fake_host.h"
#include "support/screen_rows.h"
#include "support/waiting_screens.h"

namespace qn {
namespace {

using testing::FakeHost;

// Compares the menu screens with full pictures of 25 rows by 80 columns. Each picture is a pair of
// arrays, one for the characters and one with a colour letter per cell, and the two must be
// changed together. capture_first_entry runs a screen with a single Enter and returns what stood
// there at the first wait; the tests then check that picture, the cursor and, for the notice, the
// tone. Two further tests drive the menu directly, for the line it returns and for its way out of
// graphics mode.
const std::array<std::string_view, 25> title_screen_text = {
    "                         TAMBRELIX                                              ",
    "                                                                                ",
    "                                                                                ",
    "                   ╔═════════════════════════════════════════╗                  ",
    "                   ║       QUARNELIS                         ║                  ",
    "                   ║      Linear regulator design aid        ║                  ",
    "                   ╚═════════════════════════════════════════╝                  ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                   ╔═════════════════════════════════════════╗                  ",
    "                   ║       This program computes component   ║                  ",
    "                   ║ values, and determines the best suited  ║                  ",
    "                   ║ IC regulator for fixed, and varable     ║                  ",
    "                   ║ voltage regulation.                     ║                  ",
    "                   ╚═════════════════════════════════════════╝                  ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                            Press <ENTER> to continue.                          ",
};
// One letter for each cell of the title screen, blanks included, since the background of an empty
// cell counts too. Row 5 reads as 19 cells of c, a y for the frame, 41 of w inside it, another y,
// two of k for the shadow and 16 of c, 80 together. The shadow starts one row below the top of a
// box and ends one row below its bottom, moved two columns to the right. Row 24 is the bar left by
// the scroll, and row 25 carries the prompt.
const std::array<std::string_view, 25> title_screen_colours = {
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
    "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
    "cccccccccccccccccccyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyycccccccccccccccccc",
    "cccccccccccccccccccywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwykkcccccccccccccccc",
    "cccccccccccccccccccywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwykkcccccccccccccccc",
    "cccccccccccccccccccyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyykkcccccccccccccccc",
    "ccccccccccccccccccccckkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkcccccccccccccccc",
    "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
    "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
    "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
    "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
    "cccccccccccccccccccyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyycccccccccccccccccc",
    "cccccccccccccccccccywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwykkcccccccccccccccc",
    "cccccccccccccccccccywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwykkcccccccccccccccc",
    "cccccccccccccccccccywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwykkcccccccccccccccc",
    "cccccccccccccccccccywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwykkcccccccccccccccc",
    "cccccccccccccccccccyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyykkcccccccccccccccc",
    "ccccccccccccccccccccckkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkcccccccccccccccc",
    "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
    "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
    "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
    "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
};
// The text is compared character by character, so a changed word, a changed spelling or a moved
// blank on the menu needs the same change here. The four choices stand on rows 9, 11, 13 and 15
// with blank rows between them, and the selection prompt follows on row 17. The instruction on row
// 25 is below the bar, in the same place as the prompt of the title screen. Frame characters take
// more than one byte in UTF-8, so a row with a frame is longer than 80 bytes although it fills 80
// columns.
const std::array<std::string_view, 25> main_menu_text = {
    "                         VORN - QUARNELIS                                       ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                   ╔═════════════════════════════════════════╗                  ",
    "                   ║                MAIN MENU                ║                  ",
    "                   ╚═════════════════════════════════════════╝                  ",
    "                                                                                ",
    "                    (1) Fixed positive voltage regulation.                      ",
    "                                                                                ",
    "                    (2) Fixed negitive voltage regulation.                      ",
    "                                                                                ",
    "                    (3) Variable positive voltage regulation.                   ",
    "                                                                                ",
    "                    (4) Quit this program.                                      ",
    "                                                                                ",
    "                            Selection is                                        ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                 Make a selection from the MAIN MENU then <ENTER>.              ",
};
// Upper and lower case are different letters here: the background is C on the menu and c on the
// title screen. The y cells of the heading box on rows 5 to 7 go over into the g panel of the
// choices on rows 8 to 18, and one shadow of k runs down the right side of both and along row 19.
// The three w cells on row 17 interrupt the panel where the cursor waits for the selection. They
// must move together with the cursor column that the test checks.
const std::array<std::string_view, 25> main_menu_colours = {
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyykkCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyykkCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggggggkkCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggggggkkCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggggggkkCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggggggkkCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggggggkkCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggggggkkCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggggggkkCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggggggkkCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggggggkkCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCggggggggggggggggggggggwwwggggggggggggggggggkkCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCgggggggggggggggggggggggggggggggggggggggggggkkCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
};
// Only two rows carry text: the message on row 11 and the way back on row 13. The second starts
// after 17 blanks and is 41 characters long, so it ends in column 58 and the cursor waits in
// column 59. Nothing is scrolled here, unlike on the title screen and the menu: the notice stays
// on the rows where it was drawn.
const std::array<std::string_view, 25> bad_selection_notice_text = {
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
    "              You must select 1, 2, 3,or 4 from the MAIN MENU                   ",
    "                                                                                ",
    "                 Press <ENTER> to return to the MAIN MENU.                      ",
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
};
// The same letter in all 2000 cells: the notice has no box, no shadow and no separate bar. The
// picture is still written out in full, so that a cell in another colour is found even where the
// row is blank, and so that the notice can go through the same comparison as the other two
// screens.
const std::array<std::string_view, 25> bad_selection_notice_colours = {
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
};

using testing::WaitingScreen;

// Runs a screen and keeps what it showed when its entry first waited.
template <typename Show>
WaitingScreen capture_first_entry(Show show) {
  // One Enter ends the entry of the screen under test. The picture is taken while the entry waits,
  // so the key does not change what the test sees.
  FakeHost host("{Enter}");
  Screen screen(host);
  std::vector<WaitingScreen> seen;
  // Has to come before show(), because the pictures are collected while the screen runs and a wait
  // that has passed cannot be taken again.
  testing::keep_waiting_screens(host, seen);
  show(screen);
  if (seen.empty()) return {};  // the test then fails on the rows
  // Returned by value: the host, the screen and the vector end with this function, while the
  // picture has to outlive them. A screen that waited more than once would still give its first
  // wait.
  return seen.front();
}

// Checks the picture after the scroll, so the rows in the table are those the user sees and not
// those the code drew at. Whoever changes the drawing has to count one row more for what is
// printed before the scroll.
TEST(MenuScreens, TitleScreenWaitsOneRowHigherThanDrawnWithTheBarOnRow24) {
  const WaitingScreen seen = capture_first_entry([](Screen& screen) { show_title_screen(screen); });
  testing::expect_rows(seen, 1, title_screen_text, title_screen_colours);
  // The prompt on row 25 has 28 blanks and 26 characters, together 54 columns, so the entry waits
  // in column 55 right behind it. The prompt's own row is not moved by the scroll.
  EXPECT_EQ(seen.cursor_row, 25);
  EXPECT_EQ(seen.cursor_column, 55);
}

// Enter alone is typed, so the selection comes back without a choice; that does not matter here,
// since the test looks only at the moment before the key is read.
TEST(MenuScreens, MainMenuWaitsAtTheSelectionField) {
  const WaitingScreen seen = capture_first_entry([](Screen& screen) {
    // Lives only inside the lambda: the menu needs a string to write to, but the typed line is
    // checked in a test of its own.
    std::string selection;
    show_main_menu(screen, selection);
  });
  testing::expect_rows(seen, 1, main_menu_text, main_menu_colours);
  // Row 17 is the row of the selection prompt. "Selection is" ends in column 40, and the cursor
  // stands a little to the right of it, inside the three w cells of the colour picture.
  EXPECT_EQ(seen.cursor_row, 17);
  EXPECT_EQ(seen.cursor_column, 43);
}

// The notice is run on a new screen with only the colours set beforehand, so the test covers the
// notice itself and not the change from a drawn menu.
TEST(MenuScreens, BadSelectionNoticeIsBlueWithOneTone) {
  const WaitingScreen seen = capture_first_entry([](Screen& screen) {
    screen.set_color(15, 1);  // as the menu's entry field leaves the colours
    show_bad_selection_notice(screen);
  });
  testing::expect_rows(seen, 1, bad_selection_notice_text, bad_selection_notice_colours);
  EXPECT_EQ(seen.cursor_row, 13);
  EXPECT_EQ(seen.cursor_column, 59);
  // The tone is counted in the picture of the wait, so it must have sounded before the notice
  // waits for Enter, and only once.
  EXPECT_EQ(seen.beeps, 1);
}

// The menu drops the blanks in front of the line but keeps the letters behind the digit: "  3abc"
// comes back as "3abc". It does not judge the line or cut it to one character, so deciding whether
// it is a valid choice is left to the caller.
TEST(MenuScreens, MenuReturnsTheTypedLine) {
  FakeHost host("  3abc{Enter}");
  Screen screen(host);
  // Starts with another text, so the test also shows that the menu replaces the old selection and
  // does not add to it.
  std::string selection = "old";
  show_main_menu(screen, selection);
  EXPECT_EQ(selection, "3abc");
  EXPECT_EQ(screen.cursor_row(), 18);  // Enter on row 17 only moves the cursor down
}

// The menu can be called while the screen is still in graphics mode and has to return to text mode
// by itself; the caller does not do it beforehand.
TEST(MenuScreens, MenuSwitchesBackFromGraphicsMode) {
  FakeHost host("{Enter}");
  Screen screen(host);
  screen.enter_graphics_mode();
  std::string selection;
  show_main_menu(screen, selection);
  EXPECT_EQ(screen.mode(), ScreenMode::text);
  // The heading takes columns 26 to 41, which are positions 25 to 40 of the row. Finding it shows
  // that the menu was drawn after the switch and is readable as text, which the mode alone would
  // not prove.
  EXPECT_EQ(testing::row_text(screen, 1).substr(25, 16), "VORN - QUARNELIS");
}

}  // namespace
}  // namespace qn
