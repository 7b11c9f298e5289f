#pragma once
#include <string>
#include <string_view>

#include "screen/screen.h"

namespace qn {

// The program's notices: each is a layout of its own, drawn over the whole screen.

// The notice that opens every calculation: in the colours the entry screen left
// in force, white on blue. It does not wait.
void show_computing_notice(Screen& screen);

// Anything but 1 to 4 at the menu: a tone, the notice, and a wait for Enter.
void show_bad_selection_notice(Screen& screen);

// The potentiometer table gave no value: a tone, what went wrong in two rows,
// and a wait for Enter.
// How a user makes a table, said wherever a table is missing or gives no value.
inline constexpr std::string_view make_table_hint = "Make a table with: quarnelis table write VALUES.txt";

void show_no_value_notice(Screen& screen, const std::string& first_row, const std::string& second_row);

}  // namespace qn
