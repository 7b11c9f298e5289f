#pragma once
#include <string>

#include "host/terminal/terminal_frame.h"

typedef struct ChafaCanvasConfig ChafaCanvasConfig;
typedef struct ChafaSymbolMap ChafaSymbolMap;
typedef struct ChafaTermInfo ChafaTermInfo;

namespace qn {

// Lays the text of a graphics-mode screen over a frame: every cell text was
// written into shows its character, in the colour its glyph has in the picture
// (the commonest non-black pixel of the cell) on black, so labels and part
// numbers read as text whatever symbols the picture became.
void lay_text_cells(const Screen& screen, TerminalFrame& frame);

// How the picture reaches a terminal that can show pixels.
enum class PixelProtocol { sixels, kitty, iterm2 };

// Turns the 640 x 480 picture into 80 x 30 cells of block and line symbols
// (chafa picks the shapes; the colours are the picture's own palette colours),
// or into an image in a pixel protocol.
class PictureRenderer {
 public:
  PictureRenderer();
  ~PictureRenderer();
  PictureRenderer(const PictureRenderer&) = delete;
  PictureRenderer& operator=(const PictureRenderer&) = delete;

  // The picture as symbol cells with the text laid over them.
  TerminalFrame symbols(const Screen& screen);
  // The picture as one image covering 80 x 30 cells of the given pixel size,
  // to be written with the cursor at the top left.
  std::string pixels(const Screen& screen, PixelProtocol protocol, ChafaTermInfo* term_info, int cell_width,
                     int cell_height);

 private:
  std::vector<unsigned char> rgba(const Screen& screen) const;

  ChafaSymbolMap* symbol_map_ = nullptr;
  ChafaCanvasConfig* symbol_config_ = nullptr;
};

}  // namespace qn
