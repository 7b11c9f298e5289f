#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/line_art_cells.h"
#include "present/result_picture_fixture.h"
#include "screen/cp437.h"
#include "support/fake_host.h"

namespace qn {
namespace {

using testing::Design;

// Row `row` of a frame from column `from` on, `count` cells, as UTF-8.
std::string cells(const TerminalFrame& frame, int row, int from, int count) {
  std::string out;
  for (int column = from; column < from + count; ++column) append_utf8(out, frame.at(row, column).glyph);
  return out;
}

// The lines of a block written between bars, one row each: |...|.
std::vector<std::string> block_rows(std::string_view block) {
  std::vector<std::string> rows;
  std::istringstream lines{std::string(block)};
  for (std::string line; std::getline(lines, line);) {
    if (line.size() >= 2 && line.front() == '|' && line.back() == '|') rows.push_back(line.substr(1, line.size() - 2));
  }
  return rows;
}

std::size_t glyph_count(const std::string& utf8) {
  std::size_t n = 0;
  for (unsigned char ch : utf8) n += (ch & 0xc0) != 0x80;
  return n;
}

void expect_block(const TerminalFrame& frame, std::string_view name, std::string_view block, int first_row,
                  int first_column) {
  const std::vector<std::string> rows = block_rows(block);
  ASSERT_FALSE(rows.empty()) << name;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int row = first_row + static_cast<int>(i);
    EXPECT_EQ(cells(frame, row, first_column, static_cast<int>(glyph_count(rows[i]))), rows[i])
        << name << ", row " << row;
  }
}

// The cells around one part of a result screen, from its top left cell on.
struct Region {
  std::string_view part;
  int row;
  int column;
  std::string_view block;
};

// Parts that several of the six pictures draw alike.
constexpr Region d1_over_regulator_positive{"D1", 6, 40, R"(
|   D1   |
|        |
|───┨◀───|
)"};
constexpr Region d1_over_regulator_negative{"D1", 6, 40, R"(
|   D1   |
|        |
|───▶┠───|
)"};
constexpr Region input_through_r1{"the input", 12, 1, R"(
|│          │|
|│ Rec/ ○───●|
|│Filtered   |
|│ Input     |
)"};
constexpr Region q1_pnp{"Q1", 4, 24, R"(
|           |
|  ╭  Q1 ╮  |
|──┼◢╲▂╱─┼──|
|  ╰──┼──╯  |
|     │     |
)"};
constexpr Region d1_to_ground_positive{"D1", 13, 24, R"(
|─────●──|
|     │  |
|     │  |
|  D1╺┷╸ |
|    ╱▲╲ |
|     │  |
|    ═╧═ |
|     ▔  |
)"};
constexpr Region c1{"C1", 15, 34, R"(
|  │    |
| ╺┷╸C1 |
| ╺┯╸   |
|  │    |
| ═╧═   |
|  ▔    |
)"};
constexpr Region regulator_ground{"the regulator's ground", 15, 41, R"(
| G│  |
|  │  |
|  │  |
|  │  |
| ═╧═ |
|  ▔  |
)"};
constexpr Region c2_fixed{"C2", 15, 46, R"(
|     │  |
| C2 ╺┷╸ |
|    ╺┯╸ |
|     │  |
|    ═╧═ |
|     ▔  |
)"};
constexpr Region d2_fixed_positive{"D2", 14, 55, R"(
|  │     |
|  │     |
| ╺┷╸ D2 |
| ╱▲╲    |
|  │     |
| ═╧═    |
|  ▔     |
)"};
constexpr Region d2_fixed_negative{"D2", 14, 55, R"(
|  │     |
| ╲▼╱    |
| ╺┯╸ D2 |
|  │     |
|  │     |
| ═╧═    |
|  ▔     |
)"};
// The parts list stands inset in the frame: its lines run along its black,
// and the frame's bottom line runs on under it, apart.
constexpr Region fixed_list_top{"the parts list", 17, 1, R"(
|│                        |
|│▁▁▁▁▁▁▁▁▁▁▁▁▁▁▁▁▁▁▁▁▁▁  |
)"};
constexpr Region fixed_list_foot{"the parts list", 28, 1, R"(
|│▏     │              ▕  |
|└────────────────────────|
)"};
constexpr Region adjustable_list_top{"the parts list", 16, 1, R"(
|│▁▁▁▁▁▁▁▁▁▁▁▁▁▁▁▁▁▁▁   |
|│▏Input │  18 vdc   ▏  |
)"};
constexpr Region adjustable_list_foot{"the parts list", 27, 1, R"(
|│▏      │           ▏  |
|│▏      │           ▏  |
|└──────────────────────|
)"};
constexpr Region r1_adjustable{"R1", 15, 47, R"(
|    ╲ |
| R1 ╱ |
|    ╲ |
|    ╱ |
|    │ |
|────┘ |
)"};
constexpr Region c2_adjustable{"C2", 15, 53, R"(
|    │  |
| C2╺┷╸ |
|   ╺┯╸ |
|    │  |
|   ═╧═ |
|    ▔  |
)"};
constexpr Region d2_adjustable{"D2", 14, 61, R"(
|  │     |
|  │     |
| ╺┷╸ D2 |
| ╱▲╲    |
|  │     |
| ═╧═    |
|  ▔     |
)"};
// R2's ground stands a row higher, clear of the frame's bottom line.
constexpr Region r2{"R2", 20, 38, R"(
|     ●─────|
|     │     |
|     ╲     |
|     ╱     |
|  R2 ╲◄─┐  |
|     ╱  │  |
|     ●──┘  |
|    ═╧═    |
|     ▔     |
|───────────|
)"};

struct Expected {
  std::string_view design;
  std::vector<Region> regions;
};

const Expected expected[] = {
    {"fixed-positive",
     {d1_over_regulator_positive,
      {"the input", 12, 10, R"(
|  Rec/filtered    |
|     Input    ○───|
)"},
      c1,
      regulator_ground,
      c2_fixed,
      d2_fixed_positive,
      fixed_list_top,
      fixed_list_foot}},
    {"fixed-positive-pass",
     {input_through_r1,
      q1_pnp,
      d1_to_ground_positive,
      c1,
      regulator_ground,
      c2_fixed,
      d2_fixed_positive,
      fixed_list_top,
      {"the parts list", 28, 1, R"(
|│▏Q1   │   2N3791     ▕  |
|└────────────────────────|
)"}}},
    {"fixed-negative",
     {d1_over_regulator_negative, c1, regulator_ground, c2_fixed, d2_fixed_negative, fixed_list_top, fixed_list_foot}},
    {"fixed-negative-pass",
     {input_through_r1,
      {"Q1", 4, 24, R"(
|           |
|  ╭  Q1 ╮  |
|──┼◤╲▂╱─┼──|
|  ╰──┼──╯  |
|     │     |
)"},
      {"D1", 13, 24, R"(
|─────●──|
|     │  |
|    ╲▼╱ |
|  D1╺┯╸ |
|     │  |
|     │  |
|    ═╧═ |
|     ▔  |
)"},
      c1,
      regulator_ground,
      c2_fixed,
      d2_fixed_negative,
      fixed_list_top,
      {"the parts list", 28, 1, R"(
|│▏Q1   │   2N3055     ▕  |
|└────────────────────────|
)"}}},
    {"adjustable",
     {d1_over_regulator_positive,
      // The terminal keeps a cell from the label before it, on its wire.
      {"the input", 12, 14, R"(
|  Rec/Filtered|
|     Input ○──|
)"},
      c1,
      r1_adjustable,
      c2_adjustable,
      d2_adjustable,
      r2,
      adjustable_list_top,
      adjustable_list_foot}},
    {"adjustable-pass",
     {input_through_r1,
      q1_pnp,
      d1_to_ground_positive,
      c1,
      r1_adjustable,
      c2_adjustable,
      d2_adjustable,
      r2,
      adjustable_list_top,
      {"the parts list", 28, 1, R"(
|│▏Q1    │  2N3791   ▏  |
|└──────────────────────|
)"}}},
};

// The result screen as it waits for Enter, and the frame made of it then.
TerminalFrame result_frame(const Design& design,
                           const std::function<void(const Screen&, const TerminalFrame&)>& look = nullptr) {
  testing::Stage stage(design.record, "{Enter}");
  TerminalFrame frame;
  stage.host.on_entry = [&](const Screen& screen) {
    frame = line_art_frame(screen);
    if (look) look(screen, frame);
  };
  stage.draw(design.adjustable);
  stage.list(design.adjustable);
  return frame;
}

TEST(LineArtCells, EachPartOfEverySchematicStandsAsDrawn) {
  const std::vector<Design> designs = testing::six_designs();
  ASSERT_EQ(designs.size(), std::size(expected));
  for (std::size_t i = 0; i < designs.size(); ++i) {
    ASSERT_EQ(designs[i].name, expected[i].design);
    const TerminalFrame frame = result_frame(designs[i]);
    ASSERT_EQ(frame.rows, 30);
    for (const Region& region : expected[i].regions) {
      expect_block(frame, std::string(expected[i].design) + ", " + std::string(region.part), region.block, region.row,
                   region.column);
    }
  }
}

// Whether a character's ink reaches the left (or right) side of its cell.
bool reaches_side(char32_t glyph, bool left_side) {
  static constexpr std::u32string_view both = U"─━┷┯┴┬┼═╧╲╱▁▔▂▲▼◀▶○";
  static constexpr std::u32string_view left_only = U"┤┘┐┨╸╴▏◤╮╯";
  static constexpr std::u32string_view right_only = U"├└┌┠╺╶▕◢╭╰";
  if (both.find(glyph) != std::u32string_view::npos) return true;
  return (left_side ? left_only : right_only).find(glyph) != std::u32string_view::npos;
}

// A label keeps at least half a cell from the parts and lines beside it:
// nothing drawn next to it reaches across to it.
TEST(LineArtCells, NoPartTouchesALabel) {
  for (const Design& design : testing::six_designs()) {
    result_frame(design, [&](const Screen& screen, const TerminalFrame& frame) {
      const auto label = [&](int row, int column) {
        const std::uint8_t code = screen.code_at(row, column);
        return code != 0 && code != ' ';
      };
      for (int row = 1; row <= frame.rows; ++row) {
        for (int column = 1; column <= TerminalFrame::columns; ++column) {
          if (!label(row, column)) continue;
          if (column > 1 && screen.code_at(row, column - 1) == 0) {
            EXPECT_FALSE(reaches_side(frame.at(row, column - 1).glyph, false))
                << design.name << ": row " << row << ", left of column " << column << ": "
                << cells(frame, row, column - 1, 2);
          }
          if (column < TerminalFrame::columns && screen.code_at(row, column + 1) == 0) {
            EXPECT_FALSE(reaches_side(frame.at(row, column + 1).glyph, true))
                << design.name << ": row " << row << ", right of column " << column << ": "
                << cells(frame, row, column, 2);
          }
        }
      }
    });
  }
}

TEST(LineArtCells, LinesAndFiguresKeepThePictureColours) {
  const TerminalFrame frame = result_frame(testing::six_designs()[0]);
  const Pen white_on_blue{CellColour::palette(15), CellColour::palette(1), false};
  EXPECT_EQ(frame.at(13, 30), (TerminalCell{U'─', white_on_blue}));  // the main wire
  EXPECT_EQ(frame.at(13, 36), (TerminalCell{U'●', white_on_blue}));  // C1's junction
  EXPECT_EQ(frame.at(17, 57), (TerminalCell{U'▲', white_on_blue}));  // D2
  EXPECT_EQ(frame.at(2, 1), (TerminalCell{U'┌', white_on_blue}));    // the frame's corner
  // The parts panel is black to its lines; its text is yellow on black.
  const Pen white_on_black{CellColour::palette(15), CellColour::palette(0), false};
  EXPECT_EQ(frame.at(19, 2), (TerminalCell{U'▏', white_on_black}));
  EXPECT_EQ(frame.at(18, 10), (TerminalCell{U'▁', white_on_blue}));
  EXPECT_EQ(frame.at(27, 10).pen.background, CellColour::palette(0));
  EXPECT_EQ(frame.at(19, 3), (TerminalCell{U'I', Pen{CellColour::palette(14), CellColour::palette(0), false}}));
  // Between the panel and the frame: the frame's blue.
  EXPECT_EQ(frame.at(29, 10), (TerminalCell{U'─', white_on_blue}));
  // Never drawn on: black.
  EXPECT_EQ(frame.at(30, 1).pen.background, CellColour::palette(0));
}

// A frame on blue holding a black panel whose foot falls in the frame's own
// bottom row, with a column rule; a black panel clear of the frame; and an
// outline with no fill of its own.
TEST(LineArtCells, APanelInsideTheFrameRunsAlongTheEdgesOfItsFill) {
  testing::FakeHost host;
  Screen screen(host);
  screen.enter_graphics_mode();
  screen.set_foreground(15);
  screen.draw_box(1, 18, 638, 463);  // rows 2 to 29
  screen.paint_region(2, 19, 1, 15);
  screen.draw_box(16, 392, 120, 450);  // rows 25 to 29, columns 3 to 16
  screen.paint_region(17, 393, 0, 15);
  screen.plot_point(64, 392);
  screen.draw_turtle("D58");
  screen.draw_box(408, 104, 500, 196);  // rows 7 to 13, columns 52 to 63
  screen.paint_region(409, 105, 0, 15);
  screen.draw_box(100, 100, 200, 200);  // rows 7 to 13, columns 13 to 26
  const TerminalFrame frame = line_art_frame(screen);
  expect_block(frame, "the panel on the frame's foot", R"(
|│                 |
|│ ▁▁▁▁▁▁▁▁▁▁▁▁▁   |
|│ ▏     │      ▏  |
|│ ▏     │      ▏  |
|│ ▏     │      ▏  |
|└─────────────────|
)",
               24, 1);
  expect_block(frame, "the panel clear of the frame", R"(
|▁▁▁▁▁▁▁▁▁▁▁▁|
|▏          ▕|
|▏          ▕|
|▏          ▕|
|▏          ▕|
|▏          ▕|
|▔▔▔▔▔▔▔▔▔▔▔▔|
)",
               7, 52);
  expect_block(frame, "the outline", R"(
|┌────────────┐|
|│            │|
|│            │|
|│            │|
|│            │|
|│            │|
|└────────────┘|
)",
               7, 13);
  // The line on the fill's edge is on the fill's black or beside it on the blue.
  EXPECT_EQ(frame.at(26, 3).pen.background, CellColour::palette(0));
  EXPECT_EQ(frame.at(26, 16).pen.background, CellColour::palette(1));
  EXPECT_EQ(frame.at(25, 8).pen.background, CellColour::palette(1));
}

TEST(LineArtCells, PlainDrawingsAreLinesWhateverDrewThem) {
  testing::FakeHost host;
  Screen screen(host);
  screen.enter_graphics_mode();
  screen.set_foreground(15);
  screen.draw_box(100, 100, 200, 200);  // rows 7 to 13, columns 13 to 26
  screen.plot_point(150, 100);
  screen.draw_turtle("D50 R30 E8");  // a tee, a corner, a slant drawn by nothing
  screen.plot_point(-50, 300);
  screen.draw_turtle("R1000000");  // off the surface at both ends
  const TerminalFrame frame = line_art_frame(screen);
  EXPECT_EQ(cells(frame, 7, 13, 14), "┌─────┬──────┐");
  EXPECT_EQ(cells(frame, 10, 13, 14), "│     └────  │");
  EXPECT_EQ(cells(frame, 13, 13, 14), "└────────────┘");
  std::string across;
  for (int i = 0; i < 80; ++i) across += "─";
  EXPECT_EQ(cells(frame, 19, 1, 80), across);
}

TEST(LineArtCells, ADrawingScrolledUpByTextMovesWithIt) {
  testing::FakeHost host;
  Screen screen(host);
  screen.enter_graphics_mode();
  screen.set_foreground(15);
  screen.plot_point(0, 200);  // row 13
  screen.draw_turtle("R80");
  screen.set_cursor(29, 1);
  screen.print_text("", true);  // a newline on the window's bottom row scrolls it
  const TerminalFrame frame = line_art_frame(screen);
  EXPECT_EQ(cells(frame, 12, 1, 11), "───────────");
  EXPECT_EQ(cells(frame, 13, 1, 11), "           ");
}

TEST(LineArtCells, BlankWrittenOverThePictureIsABlackCell) {
  testing::FakeHost host;
  Screen screen(host);
  screen.enter_graphics_mode();
  screen.set_foreground(15);
  screen.draw_box(0, 0, 639, 479);
  screen.paint_region(5, 5, 1, 15);
  screen.set_cursor(5, 5);
  screen.print_text(" ");
  const TerminalFrame frame = line_art_frame(screen);
  EXPECT_EQ(frame.at(5, 5), (TerminalCell{U' ', Pen{CellColour::palette(7), CellColour::palette(0), false}}));
  EXPECT_EQ(frame.at(5, 6).pen.background, CellColour::palette(1));
}

}  // namespace
}  // namespace qn
