#pragma once
#include <string>

#include "screen/screen.h"

namespace qn {

// The title screen, drawn once at start; waits for Enter.
void show_title_screen(Screen& screen);
// Switches to text mode, draws the main menu and reads the selection line.
void show_main_menu(Screen& screen, std::string& selection);
// Anything but 1 to 4 at the menu: a tone, the notice, and a wait for Enter.
void show_bad_selection_notice(Screen& screen);

inline constexpr const char* return_to_menu_prompt = "Press <ENTER> to return to the MAIN MENU.";

}  // namespace qn
