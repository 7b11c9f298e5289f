/*
 * Converts the palette-indexed picture into something a terminal can show, either symbol cells or
 * an encoded image. For symbols, each cell is cut down to a ground and an ink colour, chafa fits a
 * shape to the two, and its blended colours are matched back to that pair, so the frame holds
 * palette colours only. Text is laid over the result last, replacing whatever symbol stood in
 * those cells. The image path skips the reduction and gives chafa every pixel in its own colour.
 */
#include "host/terminal/picture_cells.h"

#include <chafa.h>

#include <array>
#include <cstdlib>
#include <utility>

#include "screen/cp437.h"
#include "screen/palette.h"

namespace qn {
namespace {

std::uint32_t packed_rgb(int index) {
  const Rgb c = standard_palette[static_cast<std::size_t>(index & 15)];
  return (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | std::uint32_t{c.blue};
}

// Squared distance over the three packed channels; good for comparing, with no square root needed.
int distance(std::uint32_t a, std::uint32_t b) {
  int total = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
    total += d * d;
  }
  return total;
}

// Rows and columns count from 1 but pixels from 0. With cells of 8 x 16 pixels, row 2, column 3
// covers x 16 to 23 and y 16 to 31, and the counts add up to 128.
std::array<int, 16> colour_counts(const Screen& screen, int row, int column) {
  std::array<int, 16> counts{};
  const int x0 = (column - 1) * Screen::cell_width;
  const int y0 = (row - 1) * Screen::cell_height;
  for (int y = y0; y < y0 + Screen::cell_height; ++y) {
    for (int x = x0; x < x0 + Screen::cell_width; ++x) ++counts[screen.pixel(x, y) & 15];
  }
  return counts;
}

// The weights add up to 1000, so this is brightness times 1000 in whole numbers, from 0 to 255000.
int luminance(int index) {
  const Rgb c = standard_palette[static_cast<std::size_t>(index & 15)];
  return 299 * c.red + 587 * c.green + 114 * c.blue;
}

// The two colours a cell is shown in: its commonest colour as the ground, and
// as the ink the other colour that counts most, a colour standing out from
// the ground counting more (a one-pixel white wire beats a black gap beside it).
std::pair<int, int> ground_and_ink(const std::array<int, 16>& counts) {
  int ground = 0;
  for (int i = 1; i < 16; ++i) {
    if (counts[static_cast<std::size_t>(i)] > counts[static_cast<std::size_t>(ground)]) ground = i;
  }
  // A cell of one colour finds no other candidate and returns that colour as both ground and ink.
  int ink = ground;
  long long best = 0;
  for (int i = 0; i < 16; ++i) {
    if (i == ground || counts[static_cast<std::size_t>(i)] == 0) continue;
    // The added 1 keeps a colour as bright as the ground from scoring zero and being lost. For
    // example, 16 pixels at a brightness gap of 200000 score 3200016 and beat 40 pixels at a gap
    // of 50000, which score 2000040.
    const long long score =
        static_cast<long long>(counts[static_cast<std::size_t>(i)]) * (1 + std::abs(luminance(i) - luminance(ground)));
    if (score > best) {
      best = score;
      ink = i;
    }
  }
  return {ground, ink};
}

}  // namespace

void lay_text_cells(const Screen& screen, TerminalFrame& frame) {
  for (int row = 1; row <= frame.rows; ++row) {
    for (int column = 1; column <= TerminalFrame::columns; ++column) {
      const std::uint8_t code = screen.code_at(row, column);
      // Code 0 marks a cell without text, and the frame keeps what it already has there.
      if (code == 0) continue;
      const std::array<int, 16> counts = colour_counts(screen, row, column);
      // The search starts at 1 to leave black out: a cell with 100 black and 28 yellow pixels
      // gives yellow, although black is commoner.
      int ink = 0;
      int ink_count = 0;
      for (int i = 1; i < 16; ++i) {
        if (counts[static_cast<std::size_t>(i)] > ink_count) {
          ink = i;
          ink_count = counts[static_cast<std::size_t>(i)];
        }
      }
      // A blank (or a glyph with no ink left) shows as a black cell.
      frame.at(row, column) = TerminalCell{cp437_to_unicode(code),
                                           Pen{CellColour::palette(ink == 0 ? 7 : ink), CellColour::palette(0), false}};
    }
  }
}

PictureRenderer::PictureRenderer() {
  symbol_map_ = chafa_symbol_map_new();
  // Block elements and box drawing: shapes every terminal font has.
  chafa_symbol_map_add_by_tags(symbol_map_, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_BORDER |
                                                                         CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_DIAGONAL));
  symbol_config_ = chafa_canvas_config_new();
  // One canvas cell stands for one screen cell of the same pixel size, so symbols and text share
  // the same grid. Truecolour keeps chafa from rounding colours to a palette of its own before
  // symbols() matches them.
  chafa_canvas_config_set_geometry(symbol_config_, Screen::columns, Screen::graphics_rows);
  chafa_canvas_config_set_cell_geometry(symbol_config_, Screen::cell_width, Screen::cell_height);
  chafa_canvas_config_set_canvas_mode(symbol_config_, CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_pixel_mode(symbol_config_, CHAFA_PIXEL_MODE_SYMBOLS);
  chafa_canvas_config_set_symbol_map(symbol_config_, symbol_map_);
  chafa_canvas_config_set_work_factor(symbol_config_, 1.0f);
  // One-pixel lines must survive: no smoothing before the symbols are chosen.
  chafa_canvas_config_set_preprocessing_enabled(symbol_config_, FALSE);
}

// The two chafa objects are reference counted; with copying deleted, each is released once.
PictureRenderer::~PictureRenderer() {
  chafa_canvas_config_unref(symbol_config_);
  chafa_symbol_map_unref(symbol_map_);
}

// The buffer is sized from the screen's constants while the loop runs over the pixel vector, so
// that vector must not hold more than width * height entries. Alpha is 255 throughout, making the
// picture opaque.
std::vector<unsigned char> PictureRenderer::rgba(const Screen& screen) const {
  std::vector<unsigned char> out(static_cast<std::size_t>(Screen::width * Screen::height * 4));
  const std::vector<std::uint8_t>& pixels = screen.pixels();
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const Rgb c = standard_palette[pixels[i] & 15];
    out[i * 4] = c.red;
    out[i * 4 + 1] = c.green;
    out[i * 4 + 2] = c.blue;
    out[i * 4 + 3] = 255;
  }
  return out;
}

TerminalFrame PictureRenderer::symbols(const Screen& screen) {
  // Each cell is first reduced to its two colours, so that the symbol chafa
  // fits has exactly those two to tell apart.
  std::array<std::pair<int, int>, static_cast<std::size_t>(Screen::columns * Screen::graphics_rows)> inks{};
  std::vector<unsigned char> image(static_cast<std::size_t>(Screen::width * Screen::height * 4));
  for (int row = 1; row <= Screen::graphics_rows; ++row) {
    for (int column = 1; column <= Screen::columns; ++column) {
      const auto [ground, ink] = ground_and_ink(colour_counts(screen, row, column));
      // Stored row by row from 0, so row 2, column 5 lands at 84; the loop that reads the glyphs
      // back must use the same formula.
      inks[static_cast<std::size_t>((row - 1) * Screen::columns + column - 1)] = {ground, ink};
      for (int y = (row - 1) * Screen::cell_height; y < row * Screen::cell_height; ++y) {
        for (int x = (column - 1) * Screen::cell_width; x < column * Screen::cell_width; ++x) {
          // A third colour in the cell is painted as ink: with ground 0 and ink 15, pixels of
          // colour 4 turn into 15.
          const Rgb c = standard_palette[static_cast<std::size_t>(screen.pixel(x, y) == ground ? ground : ink)];
          unsigned char* p = &image[static_cast<std::size_t>((y * Screen::width + x) * 4)];
          p[0] = c.red;
          p[1] = c.green;
          p[2] = c.blue;
          p[3] = 255;
        }
      }
    }
  }
  ChafaCanvas* canvas = chafa_canvas_new(symbol_config_);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, image.data(), Screen::width, Screen::height,
                               Screen::width * 4);
  TerminalFrame frame;
  frame.rows = Screen::graphics_rows;
  for (int row = 1; row <= frame.rows; ++row) {
    for (int column = 1; column <= TerminalFrame::columns; ++column) {
      const gunichar glyph = chafa_canvas_get_char_at(canvas, column - 1, row - 1);
      gint fg = 0, bg = 0;
      chafa_canvas_get_colors_at(canvas, column - 1, row - 1, &fg, &bg);
      // chafa hands back mixes; each part of the symbol gets whichever of the
      // cell's two colours its mix is nearer to.
      const auto [ground, ink] = inks[static_cast<std::size_t>((row - 1) * Screen::columns + column - 1)];
      const auto cf = static_cast<std::uint32_t>(fg), cb = static_cast<std::uint32_t>(bg);
      // The two pairings are compared as a whole, so the parts never both get the same colour
      // while ink and ground differ. With the front 10 from ink and 90 from ground, and the back
      // 30 from ink and 70 from ground, 10 + 70 beats 90 + 30: ink goes in front, though the back
      // alone is nearer to ink too. A tie also puts ink in front.
      const bool ink_in_front = distance(cf, packed_rgb(ink)) + distance(cb, packed_rgb(ground)) <=
                                distance(cf, packed_rgb(ground)) + distance(cb, packed_rgb(ink));
      const Pen pen{CellColour::palette(ink_in_front ? ink : ground), CellColour::palette(ink_in_front ? ground : ink),
                    false};
      frame.at(row, column) = TerminalCell{static_cast<char32_t>(glyph), pen};
    }
  }
  chafa_canvas_unref(canvas);
  // This must follow the symbol loop, which writes every cell and would otherwise wipe out the
  // text.
  lay_text_cells(screen, frame);
  return frame;
}

// The configuration is built anew on each call because the protocol and the terminal's cell size
// come from the caller. That size may differ from the screen's own cells, and chafa scales the
// picture to fill the grid.
std::string PictureRenderer::pixels(const Screen& screen, PixelProtocol protocol, ChafaTermInfo* term_info,
                                    int cell_width, int cell_height) {
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, Screen::columns, Screen::graphics_rows);
  chafa_canvas_config_set_cell_geometry(config, cell_width, cell_height);
  chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_pixel_mode(config, protocol == PixelProtocol::sixels  ? CHAFA_PIXEL_MODE_SIXELS
                                             : protocol == PixelProtocol::kitty ? CHAFA_PIXEL_MODE_KITTY
                                                                                : CHAFA_PIXEL_MODE_ITERM2);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  const std::vector<unsigned char> image = rgba(screen);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, image.data(), Screen::width, Screen::height,
                               Screen::width * 4);
  GString* printed = chafa_canvas_print(canvas, term_info);
  // Copied by length before the GString and its buffer are freed, so the result does not depend on
  // chafa's memory.
  std::string out(printed->str, printed->len);
  g_string_free(printed, TRUE);
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  return out;
}

}  // namespace qn
