#include "host/terminal/pixel_picture.h"

#include <algorithm>
#include <vector>

#include "host/terminal/sixel_image.h"
#include "screen/palette.h"

namespace qn {
namespace {

struct Origin {
  int x = 0;
  int y = 0;
};

// The picture's top left when it stands centred in the screen's area at `scale`.
Origin centred_origin(const PixelArea& area, int scale) {
  return {area.left * area.cell_width + (Screen::columns * area.cell_width - Screen::width * scale) / 2,
          area.top * area.cell_height + (Screen::graphics_rows * area.cell_height - Screen::height * scale) / 2};
}

}  // namespace

int pixel_scale(int cell_width, int cell_height) {
  if (cell_width <= 0 || cell_height <= 0) return 0;
  return std::min(cell_width * Screen::columns / Screen::width, cell_height * Screen::graphics_rows / Screen::height);
}

SixelFit fit_sixels(const PixelArea& area, std::optional<GraphicsLimit> limit) {
  // A sixel image is whole bands of six pixel rows: a part band at the
  // bottom could reach into the row below the screen.
  const int area_height = (area.top + Screen::graphics_rows) * area.cell_height / 6 * 6;
  for (int scale = pixel_scale(area.cell_width, area.cell_height); scale >= 1; --scale) {
    SixelFit fit;
    fit.scale = scale;
    const Origin origin = centred_origin(area, scale);
    fit.x0 = origin.x;
    fit.y0 = origin.y;
    fit.width = fit.x0 + Screen::width * scale;
    fit.height = std::min((fit.y0 + Screen::height * scale + 5) / 6 * 6, area_height);
    fit.y0 = std::min(fit.y0, fit.height - Screen::height * scale);  // clear of a band cut off at the bottom
    if (!limit || (fit.width <= limit->width && fit.height <= limit->height)) return fit;
  }
  return {};
}

std::string pixel_picture(const Screen& screen, PixelProtocol protocol, ChafaTermInfo* term_info, const PixelArea& area,
                          std::optional<GraphicsLimit> sixel_limit) {
  const bool sixels = protocol == PixelProtocol::sixels;
  const SixelFit fit = sixels ? fit_sixels(area, sixel_limit) : SixelFit{};
  const int scale = sixels ? fit.scale : pixel_scale(area.cell_width, area.cell_height);
  if (scale < 1 || (!sixels && !term_info)) return {};
  const int columns = area.left + Screen::columns;
  const int rows = area.top + Screen::graphics_rows;
  const int width = sixels ? fit.width : columns * area.cell_width;
  const int height = sixels ? fit.height : rows * area.cell_height;
  const Origin origin = sixels ? Origin{fit.x0, fit.y0} : centred_origin(area, scale);
  const int x0 = origin.x;
  const int y0 = origin.y;

  // The picture's pixels repeated, black around them: nothing is left for
  // anyone to scale, so no colour is made up.
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < Screen::height; ++y) {
    std::uint8_t* first_row = indices.data() +
                              static_cast<std::size_t>(y0 + y * scale) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(x0);
    for (int x = 0; x < Screen::width; ++x) {
      std::fill_n(first_row + x * scale, scale, static_cast<std::uint8_t>(screen.pixel(x, y) & 15));
    }
    for (int k = 1; k < scale; ++k) {
      std::copy_n(first_row, Screen::width * scale,
                  first_row + static_cast<std::size_t>(k) * static_cast<std::size_t>(width));
    }
  }
  // chafa's sixel colours are its own reduction of the image; these are the palette's.
  if (sixels) return sixel_image(indices, width, height);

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
  chafa_canvas_config_set_pixel_mode(
      config.get(), protocol == PixelProtocol::kitty ? CHAFA_PIXEL_MODE_KITTY : CHAFA_PIXEL_MODE_ITERM2);
  CanvasHandle canvas(chafa_canvas_new(config.get()));
  chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED, image.data(), width, height, width * 4);
  GStringHandle printed(chafa_canvas_print(canvas.get(), term_info));
  return std::string(printed->str, printed->len);
}

}  // namespace qn
