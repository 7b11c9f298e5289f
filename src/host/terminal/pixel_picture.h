#pragma once
#include <optional>
#include <string>

#include "host/terminal/chafa_handles.h"
#include "host/terminal/device_attributes.h"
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

// How the picture stands in a sixel image. With sixel scrolling off the
// terminal puts the image at its own top left, wherever the cursor is, so the
// image holds black to the left of and above the picture, and nothing to the
// right of or below it. The largest scale up to pixel_scale() whose image is
// within `limit`; scale 0 when not even 1 is.
struct SixelFit {
  int scale = 0;
  int width = 0;   // the image
  int height = 0;  // whole bands of six rows, within the screen's area
  int x0 = 0;      // the picture's top left in the image
  int y0 = 0;
};
SixelFit fit_sixels(const PixelArea& area, std::optional<GraphicsLimit> limit);

// The picture as one image in `protocol`, to be written with the cursor at
// the terminal's top left, the picture centred in the screen's area, each
// pixel a square block of its own palette colour, black around it. A sixel
// image is as fit_sixels() says; kitty and iTerm2 images, drawn by chafa for
// `term_info`, cover every cell to the bottom right of the area at
// pixel_scale(). Empty when the picture does not fit.
std::string pixel_picture(const Screen& screen, PixelProtocol protocol, ChafaTermInfo* term_info, const PixelArea& area,
                          std::optional<GraphicsLimit> sixel_limit = std::nullopt);

}  // namespace qn
