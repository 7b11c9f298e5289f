#pragma once
#include <string_view>

namespace qn {

// Texts more than one screen shows, kept once.

// The banner of the entry screens and the result, all 80 columns.
inline constexpr std::string_view entry_banner =
    "                        VORN - QUARNELIS                                        ";
static_assert(entry_banner.size() == 80);

// The prompt of every wait that leads back to the menu.
inline constexpr std::string_view return_to_menu_prompt = "Press <ENTER> to return to the MAIN MENU.";

}  // namespace qn
