#pragma once
#include <string>
#include <string_view>

namespace qn {

// How much of a refused value a message shows.
inline constexpr std::size_t quoted_value_characters = 40;

// A value from the command line as a refusal quotes it: in single quotes, with
// every character that could break the one-line message or hide what was typed
// written as an escape (\n, \t, \x1b, \u0085, \u202e; a quote as \' and a
// backslash as \\, and a byte that is no part of a UTF-8 character as \xff),
// and cut after its first quoted_value_characters characters, the size said.
std::string quoted_value(std::string_view value);

}  // namespace qn
