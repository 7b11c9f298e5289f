#pragma once
#include <string>

namespace qn {

// Whether a terminal of type `term` can move its cursor to any cell: not when
// TERM is unset or "dumb", nor when its terminfo entry has no cursor
// addressing. A type terminfo does not know is taken to be xterm-like.
bool has_cursor_addressing(const std::string& term);

}  // namespace qn
