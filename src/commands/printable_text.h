#pragma once
#include <string>
#include <string_view>

namespace qn {

// Text from outside the program (a file name from the command line, the
// simulator's words) made safe to print on a terminal: each control
// character (C0, DEL and C1) becomes '?', so nothing in it can move the
// cursor, clear the screen or set the window's title, and each byte that is
// no part of a UTF-8 character becomes U+FFFD, the replacement character.
std::string printable_text(std::string_view text);

}  // namespace qn
