#pragma once
#include <string>

#include "screen/screen.h"

namespace qn {

// The title screen, drawn once at start; waits for Enter.
void show_title_screen(Screen& screen);
// Switches to text mode, draws the main menu and reads the selection line.
void show_main_menu(Screen& screen, std::string& selection);

}  // namespace qn
