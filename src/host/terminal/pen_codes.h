#pragma once
#include <optional>
#include <string>

#include "host/terminal/terminal_frame.h"

namespace qn {

// The standard colour nearest to a 24-bit colour, for terminals with 16 colours.
int nearest_palette_index(std::uint32_t rgb);

// A pen as the terminal will show it at this depth, so that pens that would be
// sent alike compare equal.
Pen pen_at_depth(const Pen& pen, ColourDepth depth);

// The SGR sequence that changes the terminal's pen from `from` (nullopt: not
// known) to `to`; empty when nothing changes. PC colour order (blue = 1) is
// mapped to ANSI order (red = 1) here.
std::string pen_change(const std::optional<Pen>& from, const Pen& to, ColourDepth depth);

}  // namespace qn
