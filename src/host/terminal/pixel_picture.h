#pragma once
#include <string>

#include "host/terminal/chafa_handles.h"
#include "screen/screen.h"

namespace qn {

// How the picture reaches a terminal that can show pixels.
enum class PixelProtocol { sixels, kitty, iterm2 };

// Where the 80 x 30 cells of the screen stand in the terminal, and how big a cell is.
struct PixelArea {
  int left = 0;  // whole cells of margin to the left of the screen
  int top = 0;   // and above it
  int cell_width = Screen::cell_width;
  int cell_height = Screen::cell_height;
};

// The largest whole-number scale at which 640 x 480 fits in 80 x 30 cells of
// this size; 0 when it does not fit even at 1 (cells smaller than 8 x 16).
int pixel_scale(int cell_width, int cell_height);

// The picture as one image in `protocol`, to be written with the cursor at
// the terminal's top left: it covers every cell from there to the bottom right
// of the screen's area, black around the picture, which stands centred in the
// area at pixel_scale(), each pixel a square block of its own palette colour.
// Empty when the cells are too small for the picture. Sixels are written
// here; kitty and iTerm2 images by chafa for `term_info`.
std::string pixel_picture(const Screen& screen, PixelProtocol protocol, ChafaTermInfo* term_info,
                          const PixelArea& area);

}  // namespace qn
