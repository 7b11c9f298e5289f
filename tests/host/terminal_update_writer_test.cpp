/*
 * Feeds the bytes UpdateWriter produces into a model of a terminal and checks that the model ends
 * up showing the frame, with the cursor where it was asked for. The writer sends only what differs
 * from its last update, so these tests depend on order: each update must reach the model before
 * the next is made, and most start from a blank frame both sides have seen. Some cases pin exact
 * bytes or a size limit; the others compare cells only. The last test checks how a text screen
 * becomes a frame in the first place.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "host/terminal/pen_codes.h"
#include "host/terminal/update_writer.h"
#include "screen/palette.h"
#include "screen/screen.h"
#include "support/fake_host.h"
#include "terminal_vt_model.h"

namespace qn {
namespace {

using testing::VtCell;
using testing::VtModel;

// Brings both kinds of colour to the packed 0xRRGGBB form the model's cells hold. A direct colour
// is already packed; a palette index is looked up, so palette(1), with red 0, green 0 and blue
// 170, gives 0x0000aa.
std::uint32_t rgb_of(CellColour colour) {
  if (colour.direct) return colour.value;
  const Rgb c = standard_palette[colour.value];
  return (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}

// The model's grid holds exactly the frame's glyphs and colours.
::testing::AssertionResult shows(const VtModel& vt, const TerminalFrame& frame) {
  for (int r = 1; r <= frame.rows; ++r) {
    for (int c = 1; c <= TerminalFrame::columns; ++c) {
      const TerminalCell& want = frame.at(r, c);
      const VtCell expected{want.glyph, rgb_of(want.pen.foreground), rgb_of(want.pen.background), want.pen.blink};
      // Colours are compared exactly, so a frame with 24-bit colours could fail here at ansi16,
      // where the nearest standard colour is shown instead. Callers keep to palette colours.
      if (!(vt.cell(r, c) == expected)) {
        return ::testing::AssertionFailure()
               << "cell " << r << "," << c << ": shows U+" << std::hex
               << static_cast<std::uint32_t>(vt.cell(r, c).glyph) << " fg " << vt.cell(r, c).foreground << " bg "
               << vt.cell(r, c).background << ", wanted U+" << static_cast<std::uint32_t>(expected.glyph) << " fg "
               << expected.foreground << " bg " << expected.background;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TerminalFrame blank_frame() { return TerminalFrame{}; }

// A writer and a model that have seen the blank frame.
struct Link {
  // The body runs once both members exist, so send can use them. The blank frame takes up the cost
  // of the first update, and what later sends return is only the change from it.
  explicit Link(ColourDepth depth) : writer(depth) { send(blank_frame()); }
  std::string send(const TerminalFrame& frame, CursorView cursor = {}) {
    const std::string bytes = writer.update(frame, cursor);
    // Feeding is tied to updating because the writer counts what it returned as already on the
    // terminal. EXPECT is used since ASSERT cannot return from a function that yields a string.
    EXPECT_TRUE(vt.feed(bytes)) << vt.error;
    return bytes;
  }
  UpdateWriter writer;
  VtModel vt;
};

TEST(UpdateWriter, OneChangedCellIsAMoveAndAGlyph) {
  Link link(ColourDepth::ansi16);
  TerminalFrame frame = blank_frame();
  frame.at(5, 10).glyph = U'A';
  // No colour code is expected: the new cell keeps the blank frame's pen, which is still in force.
  EXPECT_EQ(link.send(frame), "\x1b[5;10HA");
  EXPECT_TRUE(shows(link.vt, frame));
  // The next cell along needs no move at all.
  frame.at(5, 11).glyph = U'\u2550';
  EXPECT_EQ(link.send(frame), "\u2550");
  // Nothing changed: nothing sent.
  EXPECT_EQ(link.send(frame), "");
}

TEST(UpdateWriter, ColourChangeMapsPcColourOrderToAnsi) {
  struct Case {
    Pen pen;
    ColourDepth depth;
    const char* sgr;
    std::uint32_t shown_foreground;
  };
  // The PC order has blue in bit 0 and red in bit 2, and ANSI has them the other way round. So 3
  // (011) becomes 6 (110), giving background 46, and 14 is bright plus 6, which becomes 3, giving
  // 93. Where a half of the pen equals the blank frame's 7 on 0, its code is left out, as in the
  // cases with a single colour.
  const Case cases[] = {
      {{CellColour::palette(1), CellColour::palette(3), false}, ColourDepth::ansi16, "\x1b[34;46m", 0x0000aa},
      {{CellColour::palette(14), CellColour::palette(1), false}, ColourDepth::ansi16, "\x1b[93;44m", 0xffff55},
      {{CellColour::palette(4), CellColour::palette(0), false}, ColourDepth::ansi16, "\x1b[31m", 0xaa0000},
      {{CellColour::palette(7), CellColour::palette(0), true}, ColourDepth::ansi16, "\x1b[5m", 0xaaaaaa},
      {{CellColour::palette(1), CellColour::palette(0), false},
       ColourDepth::truecolour,
       "\x1b[38;2;0;0;170m",
       0x0000aa},
      {{CellColour::palette(7), CellColour::palette(6), false},
       ColourDepth::truecolour,
       "\x1b[48;2;170;85;0m",
       0xaaaaaa},
      // a 24-bit colour on a 16-colour terminal becomes the nearest standard colour
      {{CellColour::rgb(0xfefe50), CellColour::palette(0), false}, ColourDepth::ansi16, "\x1b[93m", 0xffff55},
  };
  for (const Case& c : cases) {
    // A fresh link for each case, since the expected codes are changes from the blank frame's pen
    // and not from the previous case's.
    Link link(c.depth);
    TerminalFrame frame = blank_frame();
    frame.at(1, 1) = TerminalCell{U'x', c.pen};
    const std::string bytes = link.send(frame);
    EXPECT_NE(bytes.find(c.sgr), std::string::npos) << bytes;
    EXPECT_EQ(link.vt.cell(1, 1).foreground, c.shown_foreground) << bytes;
    EXPECT_EQ(link.vt.cell(1, 1).background, rgb_of(CellColour::palette(static_cast<int>(c.pen.background.value))));
    EXPECT_EQ(link.vt.cell(1, 1).blink, c.pen.blink);
  }
}

TEST(UpdateWriter, BlinkGoesOffAgainWithoutLosingColours) {
  Link link(ColourDepth::ansi16);
  TerminalFrame frame = blank_frame();
  // The two neighbours differ in blink alone. Should blink be ended by a full reset, the colours
  // must be sent again, or the second cell would lose its 14 on 1.
  const Pen blinking{CellColour::palette(14), CellColour::palette(1), true};
  const Pen steady{CellColour::palette(14), CellColour::palette(1), false};
  frame.at(3, 1) = TerminalCell{U'a', blinking};
  frame.at(3, 2) = TerminalCell{U'b', steady};
  link.send(frame);
  EXPECT_TRUE(shows(link.vt, frame));
}

TEST(UpdateWriter, RandomChangesAlwaysLeaveTheFrameShown) {
  for (ColourDepth depth : {ColourDepth::ansi16, ColourDepth::truecolour}) {
    Link link(depth);
    // Seeded anew for each depth, so both get the same edits and a failing round comes out the
    // same on the next run.
    std::mt19937 random(7);
    TerminalFrame frame = blank_frame();
    for (int round = 0; round < 60; ++round) {
      const int changes = 1 + static_cast<int>(random() % 200);
      for (int i = 0; i < changes; ++i) {
        const int r = 1 + static_cast<int>(random() % 25), c = 1 + static_cast<int>(random() % 80);
        const char32_t glyphs[] = {U'a', U' ', U'\u2551', U'\u03a9', U'Z'};
        frame.at(r, c) = TerminalCell{glyphs[random() % 5],
                                      Pen{CellColour::palette(static_cast<int>(random() % 16)),
                                          CellColour::palette(static_cast<int>(random() % 8)), random() % 7 == 0}};
      }
      CursorView cursor{random() % 2 == 0, random() % 2 == 0, 1 + static_cast<int>(random() % 25),
                        1 + static_cast<int>(random() % 80), std::nullopt};
      // About a third of the rounds also pass an echo pen. It must not alter any cell, which the
      // check of the whole frame below would show.
      if (random() % 3 == 0) {
        cursor.echo_pen = Pen{CellColour::palette(static_cast<int>(random() % 16)),
                              CellColour::palette(static_cast<int>(random() % 8)), false};
      }
      link.send(frame, cursor);
      ASSERT_TRUE(shows(link.vt, frame)) << "round " << round;
      // A hidden cursor may be left anywhere, so its position is checked only while it is visible.
      if (cursor.visible) {
        EXPECT_EQ(link.vt.row, cursor.row);
        EXPECT_EQ(link.vt.column, cursor.column);
      }
      EXPECT_EQ(link.vt.cursor_visible, cursor.visible);
    }
  }
}

// With an origin the frame stands in the middle of a larger terminal, and the
// margin around it is black, whatever the terminal's own background.
TEST(UpdateWriter, AFrameAtAnOriginLeavesTheMarginBlack) {
  using Wide = testing::VtModelOf<200, 60>;
  for (ColourDepth depth : {ColourDepth::ansi16, ColourDepth::truecolour}) {
    UpdateWriter writer(depth);
    // The origin counts the rows and columns skipped: frame cell 1,1 lands on 16,61. That leaves
    // 15 rows above, 20 below and 60 columns on either side.
    writer.set_origin(15, 60);
    Wide vt;
    for (VtCell& c : vt.grid) c.background = 0xffffff;  // a terminal with a white background
    std::mt19937 random(11);
    TerminalFrame frame = blank_frame();
    for (int round = 0; round < 30; ++round) {
      for (int i = 0; i < 150; ++i) {
        const int r = 1 + static_cast<int>(random() % 25), c = 1 + static_cast<int>(random() % 80);
        // Backgrounds run from 1 to 7, never black, so a margin cleared with a leftover pen would
        // be noticed.
        frame.at(r, c) = TerminalCell{random() % 2 ? U'x' : U' ',
                                      Pen{CellColour::palette(static_cast<int>(random() % 16)),
                                          CellColour::palette(1 + static_cast<int>(random() % 7)), false}};
      }
      const CursorView cursor{true, false, 1 + static_cast<int>(random() % 25), 1, std::nullopt};
      ASSERT_TRUE(vt.feed(writer.update(frame, cursor))) << vt.error;
      for (int r = 1; r <= Wide::rows; ++r) {
        for (int c = 1; c <= Wide::columns; ++c) {
          const bool inside = r > 15 && r <= 15 + frame.rows && c > 60 && c <= 60 + TerminalFrame::columns;
          if (inside) {
            const TerminalCell& want = frame.at(r - 15, c - 60);
            ASSERT_EQ(vt.cell(r, c).glyph, want.glyph) << "round " << round << " at " << r << "," << c;
            ASSERT_EQ(vt.cell(r, c).background, rgb_of(want.pen.background)) << r << "," << c;
          } else {
            // The foreground is compared with itself, which accepts any value: it cannot be seen
            // on an unblinking space.
            ASSERT_EQ(vt.cell(r, c), (VtCell{U' ', vt.cell(r, c).foreground, 0x000000, false})) << r << "," << c;
          }
        }
      }
      EXPECT_EQ(vt.row, 15 + cursor.row);
      EXPECT_EQ(vt.column, 61);  // the screen's first column, not the terminal's
    }
  }
}

// A 25-row screen at the top left of a 30-row terminal: the rows below it
// are black too, not the terminal's own (here white) background.
TEST(UpdateWriter, RowsBelowAShortScreenAreBlack) {
  using Tall = testing::VtModelOf<80, 30>;
  UpdateWriter writer(ColourDepth::ansi16);
  writer.set_origin(0, 0);
  Tall vt;
  for (VtCell& c : vt.grid) c.background = 0xffffff;
  TerminalFrame frame = blank_frame();
  // The last row is painted blue, so the rows below would show it if they were cleared with that
  // row's pen still set.
  for (int c = 1; c <= 80; ++c)
    frame.at(25, c) = TerminalCell{U'x', Pen{CellColour::palette(15), CellColour::palette(1), false}};
  ASSERT_TRUE(vt.feed(writer.update(frame, {}))) << vt.error;
  for (int r = 26; r <= 30; ++r) {
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(vt.cell(r, c).background, 0x000000u) << r << "," << c;
  }
  EXPECT_EQ(vt.cell(25, 1).glyph, U'x');
}

TEST(UpdateWriter, FullScreenCostsLittleMoreThanItsCharacters) {
  // A whole screen of text in runs of colour, as a menu has.
  Link link(ColourDepth::ansi16);
  TerminalFrame frame = blank_frame();
  // The budget counts glyph bytes and pen changes in reading order, without cursor moves. Each row
  // has 8 three-byte glyphs and 72 single-byte ones, 96 bytes, so 2400 for the screen, plus two
  // pen changes a row.
  std::size_t budget = 0;
  std::optional<Pen> previous;
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const Pen pen{CellColour::palette(c < 40 ? 15 : 0), CellColour::palette(c < 40 ? 1 : 3), false};
      frame.at(r, c) = TerminalCell{c % 9 == 0 ? U'\u2550' : U'q', pen};
      std::string glyph;
      append_utf8(glyph, frame.at(r, c).glyph);
      budget += glyph.size() + pen_change(previous, pen, ColourDepth::ansi16).size();
      previous = pen;
    }
  }
  const std::string bytes = link.send(frame);
  EXPECT_TRUE(shows(link.vt, frame));
  EXPECT_LE(static_cast<double>(bytes.size()), 1.3 * static_cast<double>(budget));
}

TEST(UpdateWriter, InvalidatedScreenIsClearedAndRedrawnWhole) {
  Link link(ColourDepth::ansi16);
  TerminalFrame frame = blank_frame();
  frame.at(2, 2).glyph = U'k';
  link.send(frame);
  // Fed straight to the model, so the writer does not know of it. Without the invalidate that
  // follows, the unchanged frame would produce no bytes and the screen would stay empty.
  link.vt.feed("\x1b[H\x1b[2J");  // something else wiped the screen
  link.writer.invalidate();
  link.send(frame);
  EXPECT_TRUE(shows(link.vt, frame));
}

TEST(UpdateWriter, CursorShapeFollowsInsertModeAndItsPosition) {
  Link link(ColourDepth::ansi16);
  // The same frame goes out each time, so only the cursor's shape, place and visibility change
  // between sends.
  const TerminalFrame frame = blank_frame();
  link.send(frame, CursorView{true, false, 17, 43, std::nullopt});
  EXPECT_TRUE(link.vt.cursor_visible);
  EXPECT_EQ(link.vt.cursor_shape, 3);  // underline
  EXPECT_EQ(link.vt.row, 17);
  EXPECT_EQ(link.vt.column, 43);
  link.send(frame, CursorView{true, true, 17, 45, std::nullopt});
  EXPECT_EQ(link.vt.cursor_shape, 1);  // block
  EXPECT_EQ(link.vt.column, 45);
  link.send(frame, CursorView{});
  EXPECT_FALSE(link.vt.cursor_visible);
}

TEST(UpdateWriter, TypingIntoAnEntryCostsAHandfulOfBytes) {
  testing::FakeHost host;
  Screen screen(host);
  screen.set_color(0, 3);
  screen.clear_screen();
  screen.set_color(15, 1);
  screen.set_cursor(17, 42);
  screen.print_text("   ");
  Link link(ColourDepth::truecolour);
  // The pen the typed character will have, handed over with the cursor. Setting both truecolour
  // halves takes about 30 bytes, so the 16-byte limit below holds only if that pen is already in
  // force when the 7 arrives.
  const Pen echo = pen_for_attribute(Screen::attribute_for(15, 1));
  link.send(text_mode_frame(screen), CursorView{true, false, 17, 43, echo});
  screen.set_cursor(17, 43);
  screen.print_text("7");
  const std::string bytes = link.send(text_mode_frame(screen), CursorView{true, false, 17, 44, echo});
  EXPECT_LE(bytes.size(), 16u) << bytes;
  EXPECT_EQ(link.vt.cell(17, 43).glyph, U'7');
  EXPECT_EQ(link.vt.column, 44);
}

TEST(TextModeFrame, CellsShowTheirGlyphsAndAttributes) {
  testing::FakeHost host;
  Screen screen(host);
  screen.set_color(30, 9);  // yellow blinking, on a background that shows as blue
  screen.set_cursor(4, 7);
  // Bytes are taken as code page 437 glyphs: 234 is the omega and 1 the smiling face, drawn and
  // not obeyed as a control code. In the colours set above, 30 is 14 plus 16 for blink, and
  // background 9 loses its 8 to become 1.
  screen.print_text(std::string(1, static_cast<char>(234)) + "\x01");
  const TerminalFrame frame = text_mode_frame(screen);
  EXPECT_EQ(frame.rows, 25);
  EXPECT_EQ(frame.at(4, 7), (TerminalCell{U'\u03A9', Pen{CellColour::palette(14), CellColour::palette(1), true}}));
  EXPECT_EQ(frame.at(4, 8).glyph, U'\u263A');
  // The cell after the text was never printed on, so it keeps the default pen and not the colour
  // set last.
  EXPECT_EQ(frame.at(4, 9), (TerminalCell{U' ', Pen{}}));
}

}  // namespace
}  // namespace qn
