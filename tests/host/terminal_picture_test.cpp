/*
 * Checks how a drawn screen becomes terminal cells, and how the environment decides between
 * character symbols and a pixel protocol. The picture tests draw on a Screen over a fake host,
 * turn it into a TerminalFrame and compare single cells by glyph and pen. The display tests need
 * no screen: they pass hand-filled environments to choose_display and read back the choice or the
 * error text.
 */
#include <gtest/gtest.h>

#include "host/terminal/display_choice.h"
#include "host/terminal/picture_cells.h"
#include "screen/screen.h"
#include "support/fake_host.h"

namespace qn {
namespace {

// A result picture in small: a white-outlined blue field with a label on it.
struct BluePicture {
  BluePicture() : screen(host) {
    screen.enter_graphics_mode();
    screen.set_foreground(15);
    screen.draw_box(1, 18, 638, 463);
    // The seed (2, 19) lies one pixel inside the box corner (1, 18), and the fill in colour 1
    // stops at colour 15, so the white outline has to be drawn first.
    screen.paint_region(2, 19, 1, 15);
    screen.set_foreground(14);
    screen.set_cursor(13, 42);
    screen.print_text("IC1");
  }
  // Declared before screen because members are built in this order and screen's constructor is
  // given host.
  testing::FakeHost host;
  Screen screen;
};

TEST(PictureCells, TextCellsShowTheirCharactersInTheirGlyphColourOnBlack) {
  BluePicture picture;
  PictureRenderer renderer;
  const TerminalFrame frame = renderer.symbols(picture.screen);
  ASSERT_EQ(frame.rows, 30);
  // The background is black although the label stands within the blue field: a written cell
  // doesn't take the fill around it.
  const Pen label{CellColour::palette(14), CellColour::palette(0), false};
  EXPECT_EQ(frame.at(13, 42), (TerminalCell{U'I', label}));
  EXPECT_EQ(frame.at(13, 43), (TerminalCell{U'C', label}));
  EXPECT_EQ(frame.at(13, 44), (TerminalCell{U'1', label}));
}

TEST(PictureCells, PictureCellsKeepThePaletteColoursExactly) {
  BluePicture picture;
  PictureRenderer renderer;
  const TerminalFrame frame = renderer.symbols(picture.screen);
  // Inside the field: plain blue. A blank shows its background; the glyph does not matter.
  EXPECT_EQ(frame.at(10, 10).pen.background, CellColour::palette(1));
  // Row 1 never drawn on: black.
  EXPECT_EQ(frame.at(1, 5).pen.background, CellColour::palette(0));
  // The left edge (x = 1, white on blue and black): a thin line in white, not a blend.
  const TerminalCell edge = frame.at(10, 1);
  EXPECT_NE(edge.glyph, U' ');
  // Cells are 8 pixels wide, so this one holds black at x = 0, white at x = 1 and blue from x = 2.
  // A cell has just two colours, and white may be either, depending on which glyph is chosen.
  EXPECT_TRUE(edge.pen.foreground == CellColour::palette(15) || edge.pen.background == CellColour::palette(15))
      << std::hex << edge.pen.foreground.value << " " << edge.pen.background.value;
  for (int row = 1; row <= 30; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_FALSE(frame.at(row, column).pen.foreground.direct);
      ASSERT_FALSE(frame.at(row, column).pen.background.direct);
    }
  }
}

TEST(PictureCells, BlankWrittenOverThePictureIsABlackCell) {
  testing::FakeHost host;
  Screen screen(host);
  screen.enter_graphics_mode();
  screen.set_foreground(15);
  screen.draw_box(0, 0, 639, 479);
  screen.paint_region(5, 5, 1, 15);
  screen.set_cursor(5, 5);
  screen.print_text(" ");
  TerminalFrame frame;
  frame.rows = 30;
  lay_text_cells(screen, frame);
  // Colour 15 was set for drawing, yet the blank's pen is expected to have foreground 7.
  EXPECT_EQ(frame.at(5, 5), (TerminalCell{U' ', Pen{CellColour::palette(7), CellColour::palette(0), false}}));
  // Cells never written keep what the frame had.
  EXPECT_EQ(frame.at(5, 6), TerminalCell{});
}

TEST(DisplayChoice, FollowsTheEnvironment) {
  struct Case {
    const char* what;
    TerminalEnvironment environment;
    ColourDepth depth;
    std::optional<PixelProtocol> pixels;
  };
  // An explicit "pixels" or "symbols" outranks detection: tmux gets sixels when asked, and kitty
  // gives up its pixels. Without a request, tmux and screen yield symbols even with the flag that
  // gives foot its sixels.
  const Case cases[] = {
      {"plain xterm", {"", "", "xterm-256color", false, false, false, false}, ColourDepth::ansi16, std::nullopt},
      {"truecolor", {"truecolor", "", "xterm-256color", false, false, false, false}, ColourDepth::truecolour,
       std::nullopt},
      {"24bit", {"24bit", "", "xterm", false, false, false, false}, ColourDepth::truecolour, std::nullopt},
      {"foot has sixels", {"", "", "foot", false, true, false, false}, ColourDepth::ansi16, PixelProtocol::sixels},
      {"kitty", {"truecolor", "", "xterm-kitty", false, false, true, false}, ColourDepth::truecolour,
       PixelProtocol::kitty},
      {"inside tmux: symbols", {"", "", "tmux-256color", true, true, false, false}, ColourDepth::ansi16, std::nullopt},
      {"inside screen: symbols", {"", "", "screen.xterm-256color", false, true, false, false}, ColourDepth::ansi16,
       std::nullopt},
      {"asked for pixels in tmux", {"", "pixels", "screen", true, false, false, false}, ColourDepth::ansi16,
       PixelProtocol::sixels},
      {"asked for symbols", {"", "symbols", "xterm-kitty", false, false, true, false}, ColourDepth::ansi16,
       std::nullopt},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<DisplayChoice> choice = choose_display(c.environment, error);
    // Stops here on failure, since the lines below dereference the optional.
    ASSERT_TRUE(choice.has_value()) << c.what << ": " << error;
    EXPECT_EQ(choice->depth, c.depth) << c.what;
    EXPECT_EQ(choice->pixels, c.pixels) << c.what;
  }
}

TEST(DisplayChoice, UnknownGraphicsSettingIsAnError) {
  std::string error;
  // "sixel" is refused though the terminal's sixel flag is set; the accepted word above is
  // "pixels".
  EXPECT_FALSE(choose_display(TerminalEnvironment{"", "sixel", "xterm", false, true, false, false}, error));
  EXPECT_NE(error.find("QUARNELIS_GRAPHICS"), std::string::npos);
}

}  // namespace
}  // namespace qn
