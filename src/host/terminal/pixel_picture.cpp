#include "host/terminal/pixel_picture.h"

#include <algorithm>
#include <vector>

#include "screen/palette.h"

namespace qn {

int pixel_scale(int cell_width, int cell_height) {
  if (cell_width <= 0 || cell_height <= 0) return 0;
  return std::min(cell_width * Screen::columns / Screen::width, cell_height * Screen::graphics_rows / Screen::height);
}

std::string pixel_picture(const Screen& screen, PixelProtocol protocol, ChafaTermInfo* term_info,
                          const PixelArea& area) {
  const int scale = pixel_scale(area.cell_width, area.cell_height);
  if (scale < 1 || !term_info) return {};
  const int columns = area.left + Screen::columns;
  const int rows = area.top + Screen::graphics_rows;
  const int width = columns * area.cell_width;
  const int height = rows * area.cell_height;
  const int x0 = area.left * area.cell_width + (Screen::columns * area.cell_width - Screen::width * scale) / 2;
  int y0 = area.top * area.cell_height + (Screen::graphics_rows * area.cell_height - Screen::height * scale) / 2;
  if (protocol == PixelProtocol::sixels) {
    // A sixel image is whole bands of six pixel rows; the part of a band
    // that would not fit is cut off, so the picture stands clear of it.
    y0 = std::min(y0, height / 6 * 6 - Screen::height * scale);
  }

  // The image is exactly the canvas's size, so chafa scales nothing and
  // invents no colour; the picture's pixels are repeated here instead.
  std::vector<unsigned char> image(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::size_t i = 3; i < image.size(); i += 4) image[i] = 255;  // black, opaque
  std::vector<unsigned char> line(static_cast<std::size_t>(Screen::width * scale * 4));
  for (int y = 0; y < Screen::height; ++y) {
    for (int x = 0; x < Screen::width; ++x) {
      const Rgb c = standard_palette[screen.pixel(x, y) & 15];
      for (int k = 0; k < scale; ++k) {
        unsigned char* p = &line[static_cast<std::size_t>((x * scale + k) * 4)];
        p[0] = c.red;
        p[1] = c.green;
        p[2] = c.blue;
        p[3] = 255;
      }
    }
    for (int k = 0; k < scale; ++k) {
      const std::size_t at = (static_cast<std::size_t>(y0 + y * scale + k) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(x0)) * 4;
      std::copy(line.begin(), line.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }

  CanvasConfigHandle config(chafa_canvas_config_new());
  chafa_canvas_config_set_geometry(config.get(), columns, rows);
  chafa_canvas_config_set_cell_geometry(config.get(), area.cell_width, area.cell_height);
  chafa_canvas_config_set_canvas_mode(config.get(), CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_dither_mode(config.get(), CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_pixel_mode(config.get(), protocol == PixelProtocol::sixels  ? CHAFA_PIXEL_MODE_SIXELS
                                                   : protocol == PixelProtocol::kitty ? CHAFA_PIXEL_MODE_KITTY
                                                                                      : CHAFA_PIXEL_MODE_ITERM2);
  CanvasHandle canvas(chafa_canvas_new(config.get()));
  chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED, image.data(), width, height, width * 4);
  GStringHandle printed(chafa_canvas_print(canvas.get(), term_info));
  return std::string(printed->str, printed->len);
}

}  // namespace qn
