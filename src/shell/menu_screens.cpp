#include "shell/menu_screens.h"

#include <array>

#include "shell/screen_layout.h"

namespace qn {
namespace {

using Kind = LayoutStep::Kind;

// The drawing order matters: the line ended on row 25 scrolls everything
// drawn before it up one row, and what is drawn after it stays put.
const std::array title_screen = {
    LayoutStep{Kind::line, 15, 1, 2, 1, padded(25, "TAMBRELIX", 80)},
    LayoutStep{Kind::line, 15, 1, 6, 21, padded(7, "QUARNELIS", 41)},
    LayoutStep{Kind::line, 15, 1, 7, 21, padded(6, "Linear regulator design aid", 41)},
    LayoutStep{Kind::box, 14, 9, 5, 0, {}, 8},
    LayoutStep{Kind::box, 14, 9, 14, 0, {}, 19},
    LayoutStep{Kind::shadow, 0, 0, 5, 0, {}, 8},
    LayoutStep{Kind::shadow, 0, 0, 14, 0, {}, 19},
    LayoutStep{Kind::line, 15, 1, 15, 21, padded(7, "This program computes component", 41)},
    LayoutStep{Kind::line, 15, 1, 16, 21, padded(1, "values, and determines the best suited", 41)},
    LayoutStep{Kind::line, 15, 1, 17, 21, padded(1, "IC regulator for fixed, and varable", 41)},
    LayoutStep{Kind::line, 15, 1, 18, 21, padded(1, "voltage regulation.", 41)},
    LayoutStep{Kind::line, 15, 1, 25, 1, padded(28, "Press <ENTER> to continue.", 80)},
};

const std::array main_menu = {
    LayoutStep{Kind::clear, 0, 3},
    LayoutStep{Kind::line, 15, 1, 2, 1, padded(25, "VORN - QUARNELIS", 80)},
    LayoutStep{Kind::line, 15, 1, 25, 1, padded(17, "Make a selection from the MAIN MENU then <ENTER>.", 80)},
    LayoutStep{Kind::box_top, 14, 9, 5, 0, {}, 7},
    LayoutStep{Kind::line, 14, 9, 6, 21, padded(16, "MAIN MENU", 41)},
    LayoutStep{Kind::box_bottom, 14, 9, 0, 0, {}, 7},
    LayoutStep{Kind::line, 0, 7, 8, 20, std::string(43, ' ')},
    LayoutStep{Kind::line, 0, 7, 10, 20, std::string(43, ' ')},
    LayoutStep{Kind::line, 0, 7, 12, 20, std::string(43, ' ')},
    LayoutStep{Kind::line, 0, 7, 14, 20, std::string(43, ' ')},
    LayoutStep{Kind::line, 0, 7, 16, 20, std::string(43, ' ')},
    LayoutStep{Kind::line, 0, 7, 18, 20, std::string(43, ' ')},
    LayoutStep{Kind::shadow, 0, 0, 5, 0, {}, 18},
    LayoutStep{Kind::line, 0, 7, 9, 20, padded(1, "(1) Fixed positive voltage regulation.", 43)},
    LayoutStep{Kind::line, 0, 7, 11, 20, padded(1, "(2) Fixed negitive voltage regulation.", 43)},
    LayoutStep{Kind::line, 0, 7, 13, 20, padded(1, "(3) Variable positive voltage regulation.", 43)},
    LayoutStep{Kind::line, 0, 7, 15, 20, padded(1, "(4) Quit this program.", 43)},
    LayoutStep{Kind::line, 0, 7, 17, 20, padded(9, "Selection is", 43)},
    LayoutStep{Kind::line, 15, 1, 17, 42, "   "},
};

}  // namespace

void show_title_screen(Screen& screen) {
  screen.clear_screen();  // in the colours the console had at start
  screen.set_color(1, 3);
  screen.clear_screen();
  draw_layout(screen, title_screen);
  screen.set_cursor(25, 55);
  screen.line_input("");  // only Enter matters
}

void show_main_menu(Screen& screen, std::string& selection) {
  screen.set_text_mode();
  draw_layout(screen, main_menu);
  screen.set_cursor(17, 43);
  selection = screen.line_input("");
}

void show_bad_selection_notice(Screen& screen) {
  screen.set_color(15);  // the background stays blue, as the menu's entry field left it
  screen.clear_screen();
  screen.beep();
  screen.set_color(15, 1);
  screen.set_cursor(11, 15);
  screen.print_text("You must select 1, 2, 3,or 4 from the MAIN MENU", true);
  screen.set_cursor(13, 18);
  screen.line_input(return_to_menu_prompt);
}

}  // namespace qn
