#include "host/terminal/pixel_picture.h"

#include <algorithm>
#include <vector>

#include "host/terminal/sixel_image.h"
#include "screen/palette.h"

namespace qn {

int pixel_scale(int cell_width, int cell_height) {
  if (cell_width <= 0 || cell_height <= 0) return 0;
  return std::min(cell_width * Screen::columns / Screen::width, cell_height * Screen::graphics_rows / Screen::height);
}

std::string pixel_picture(const Screen& screen, PixelProtocol protocol, ChafaTermInfo* term_info,
                          const PixelArea& area) {
  const int scale = pixel_scale(area.cell_width, area.cell_height);
  if (scale < 1 || (protocol != PixelProtocol::sixels && !term_info)) return {};
  const int columns = area.left + Screen::columns;
  const int rows = area.top + Screen::graphics_rows;
  const int width = columns * area.cell_width;
  // A sixel image is whole bands of six pixel rows: a part band at the
  // bottom could reach into the row below the screen.
  const int height = protocol == PixelProtocol::sixels ? rows * area.cell_height / 6 * 6 : rows * area.cell_height;
  const int x0 = area.left * area.cell_width + (Screen::columns * area.cell_width - Screen::width * scale) / 2;
  int y0 = area.top * area.cell_height + (Screen::graphics_rows * area.cell_height - Screen::height * scale) / 2;
  y0 = std::min(y0, height - Screen::height * scale);  // clear of a band cut off at the bottom

  // The picture's pixels repeated, black around them: nothing is left for
  // anyone to scale, so no colour is made up.
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < Screen::height; ++y) {
    std::uint8_t* first_row = indices.data() + static_cast<std::size_t>(y0 + y * scale) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(x0);
    for (int x = 0; x < Screen::width; ++x) {
      std::fill_n(first_row + x * scale, scale, static_cast<std::uint8_t>(screen.pixel(x, y) & 15));
    }
    for (int k = 1; k < scale; ++k) {
      std::copy_n(first_row, Screen::width * scale, first_row + static_cast<std::size_t>(k) * static_cast<std::size_t>(width));
    }
  }
  // chafa's sixel colours are its own reduction of the image; these are the palette's.
  if (protocol == PixelProtocol::sixels) return sixel_image(indices, width, height);

  std::vector<unsigned char> image(indices.size() * 4);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const Rgb c = standard_palette[indices[i]];
    image[i * 4] = c.red;
    image[i * 4 + 1] = c.green;
    image[i * 4 + 2] = c.blue;
    image[i * 4 + 3] = 255;
  }

  CanvasConfigHandle config(chafa_canvas_config_new());
  chafa_canvas_config_set_geometry(config.get(), columns, rows);
  chafa_canvas_config_set_cell_geometry(config.get(), area.cell_width, area.cell_height);
  chafa_canvas_config_set_canvas_mode(config.get(), CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_dither_mode(config.get(), CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_preprocessing_enabled(config.get(), FALSE);
  chafa_canvas_config_set_pixel_mode(config.get(),
                                     protocol == PixelProtocol::kitty ? CHAFA_PIXEL_MODE_KITTY : CHAFA_PIXEL_MODE_ITERM2);
  CanvasHandle canvas(chafa_canvas_new(config.get()));
  chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED, image.data(), width, height, width * 4);
  GStringHandle printed(chafa_canvas_print(canvas.get(), term_info));
  return std::string(printed->str, printed->len);
}

}  // namespace qn
