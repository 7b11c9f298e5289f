/*
 * Draws the title page and the main menu, the two pages that come before a design. Each page is a
 * constant table of steps that draw_layout plays in order, after which the function places the
 * cursor and waits in line_input. The menu's last step is its blue entry field, and that colour
 * pair stays in force for whatever the caller draws next.
 */
#include "shell/menu_screens.h"

#include <array>

#include "screen/screen_layout.h"

namespace qn {
namespace {

// The drawing order matters: the line ended on row 25 scrolls everything
// drawn before it up one row, and what is drawn after it stays put.
const std::array title_screen = {
    line_at(white_on_blue, 2, 1, padded(25, "TAMBRELIX", 80)),
    line_at(white_on_blue, 6, 21, padded(7, "QUARNELIS", 41)),
    line_at(white_on_blue, 7, 21, padded(6, "Linear regulator design aid", 41)),
    box_over_rows(yellow_on_light_blue, 5, 8),
    box_over_rows(yellow_on_light_blue, 14, 19),
    shadow_below_rows(5, 8),
    shadow_below_rows(14, 19),
    line_at(white_on_blue, 15, 21, padded(7, "This program computes component", 41)),
    line_at(white_on_blue, 16, 21, padded(1, "values, and determines the best suited", 41)),
    line_at(white_on_blue, 17, 21, padded(1, "IC regulator for fixed, and varable", 41)),
    line_at(white_on_blue, 18, 21, padded(1, "voltage regulation.", 41)),
    line_at(white_on_blue, 25, 1, padded(28, "Press <ENTER> to continue.", 80)),
};

// The row 25 line comes third, so just the banner scrolls, from row 2 to row 1, and later rows
// stand where their numbers say. The blue field must come last: the text of row 17 fills columns
// 20 to 62 and would wipe the field at columns 42 to 44.
const std::array main_menu = {
    clear_in(black_on_cyan),
    line_at(white_on_blue, 2, 1, padded(25, "VORN - QUARNELIS", 80)),
    line_at(white_on_blue, 25, 1, padded(17, "Make a selection from the MAIN MENU then <ENTER>.", 80)),
    box_top_over_rows(yellow_on_light_blue, 5, 7),
    line_at(yellow_on_light_blue, 6, 21, padded(16, "MAIN MENU", 41)),
    box_bottom_on_row(yellow_on_light_blue, 7),
    line_at(black_on_light_grey, 8, 20, std::string(43, ' ')),
    line_at(black_on_light_grey, 10, 20, std::string(43, ' ')),
    line_at(black_on_light_grey, 12, 20, std::string(43, ' ')),
    line_at(black_on_light_grey, 14, 20, std::string(43, ' ')),
    line_at(black_on_light_grey, 16, 20, std::string(43, ' ')),
    line_at(black_on_light_grey, 18, 20, std::string(43, ' ')),
    shadow_below_rows(5, 18),
    line_at(black_on_light_grey, 9, 20, padded(1, "(1) Fixed positive voltage regulation.", 43)),
    line_at(black_on_light_grey, 11, 20, padded(1, "(2) Fixed negitive voltage regulation.", 43)),
    line_at(black_on_light_grey, 13, 20, padded(1, "(3) Variable positive voltage regulation.", 43)),
    line_at(black_on_light_grey, 15, 20, padded(1, "(4) Quit this program.", 43)),
    line_at(black_on_light_grey, 17, 20, padded(9, "Selection is", 43)),
    line_at(white_on_blue, 17, 42, "   "),
};

}  // namespace

void show_title_screen(Screen& screen) {
  screen.clear_screen();  // in the colours the console had at start
  // title_screen has no clear step, so this pair and the clear after it give the ground around its
  // texts and boxes.
  screen.set_color(1, 3);
  screen.clear_screen();
  draw_layout(screen, title_screen);
  screen.set_cursor(25, 55);
  screen.line_input("");  // only Enter matters
}

void show_main_menu(Screen& screen, std::string& selection) {
  screen.set_text_mode();
  draw_layout(screen, main_menu);
  // The middle of the three-column field.
  screen.set_cursor(17, 43);
  // Handed back as typed: run_program parses the line and answers a wrong choice with a notice, so
  // nothing is checked here.
  selection = screen.line_input("");
}

}  // namespace qn
