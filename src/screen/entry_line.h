#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace qn {

// The one text item a typed line yields: a quoted text taken exactly, or the
// text up to a comma with trailing blanks removed. nullopt when anything but
// blanks follows the item (a comma, or a character after the closing quote);
// the line is then typed again.
std::optional<std::string> split_entry_line(std::string_view line);

}  // namespace qn
