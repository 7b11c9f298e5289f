#include "shell/notices.h"

#include <algorithm>
#include <array>

#include "present/screen_texts.h"
#include "screen/screen_layout.h"

namespace qn {
namespace {

// The text at the column that centres it on an 80-column row.
int centred_column(const std::string& text) {
  return std::max(1, (Screen::columns - static_cast<int>(text.size())) / 2 + 1);
}

// Every notice that waits ends in the prompt at row 13, column 18.
void wait_for_enter(Screen& screen) {
  screen.set_cursor(13, 18);
  screen.line_input(return_to_menu_prompt);
}

}  // namespace

void show_computing_notice(Screen& screen) {
  // In the colour pair in force, which after an entry screen is white on blue.
  const std::array computing = {clear_in(colours_in_force), line_at(colours_in_force, 12, 32, "COMPUTING VALUES")};
  draw_layout(screen, computing);
}

void show_bad_selection_notice(Screen& screen) {
  // Cleared on the background the menu's entry field left in force: blue.
  draw_layout(screen, std::array{clear_in(white_on_background_in_force)});
  screen.beep();
  const std::array bad_selection = {line_at(white_on_blue, 11, 15, "You must select 1, 2, 3,or 4 from the MAIN MENU")};
  draw_layout(screen, bad_selection);
  wait_for_enter(screen);
}

void show_no_value_notice(Screen& screen, const std::string& first_row, const std::string& second_row) {
  draw_layout(screen, std::array{clear_in(white_on_blue)});
  screen.beep();
  // Under the prompt, how a table is made: the program itself writes one.
  const std::string how_to_make = std::string(make_table_hint);
  const std::array no_value = {
      line_at(white_on_blue, 11, centred_column(first_row), first_row),
      line_at(white_on_blue, 12, centred_column(second_row), second_row),
      line_at(white_on_blue, 15, centred_column(how_to_make), how_to_make),
  };
  draw_layout(screen, no_value);
  wait_for_enter(screen);
}

}  // namespace qn
