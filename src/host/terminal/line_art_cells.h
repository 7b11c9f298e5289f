#pragma once
#include "host/terminal/terminal_frame.h"
#include "screen/screen.h"

namespace qn {

// The graphics-mode screen as 80 x 30 character cells, drawn from the
// description the screen keeps beside its pixels: plain strokes become
// box-drawing lines of one weight with the junction glyph where they meet,
// each figure becomes the characters that show what it is (a diode its
// triangle against its bar, a capacitor its two plates, the transistor its
// envelope, bar and emitter arrow), keeping clear of the labels beside it,
// and every cell text was written into shows that text. Each cell's
// background is the commonest colour of its pixels, so fills and panels keep
// their colours; a filled panel inside the frame has its lines along the
// edges of its fill, with the frame's colour between it and the frame.
TerminalFrame line_art_frame(const Screen& screen);

// Lays the text of a graphics-mode screen over a frame: every cell text was
// written into shows its character, in the colour its glyph has in the picture
// (the commonest non-black pixel of the cell) on black.
void lay_text_cells(const Screen& screen, TerminalFrame& frame);

}  // namespace qn
