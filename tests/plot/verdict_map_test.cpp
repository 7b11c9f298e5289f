// The map of a family's verdicts: its layout and labels checked as data, and
// each format read back by a real reader.
#include "plot/verdict_map.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>

#include "support/svg_reader.h"
#include "support/temporary_directory.h"

namespace qn {
namespace {

std::vector<std::string> numbered(std::size_t count) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < count; ++i) words.push_back(std::to_string(i + 1));
  return words;
}

// Each column fails its own way, so every cell has a label.
VerdictMap family(std::size_t voltages, std::size_t currents) {
  const char* checks[] = {"regulator-heat", "headroom", "pass-transistor-heat", "regulator-current"};
  std::vector<VerdictMapCell> cells;
  for (std::size_t v = 0; v < voltages; ++v) {
    for (std::size_t i = 0; i < currents; ++i) {
      if (i == 0) {
        cells.push_back({MapVerdict::pass, ""});
      } else if (v == 0) {
        cells.push_back({MapVerdict::refused, ""});
      } else {
        cells.push_back({i % 2 ? MapVerdict::warn : MapVerdict::fail, checks[v % 4]});
      }
    }
  }
  return verdict_map("family", numbered(voltages), numbered(currents), std::move(cells));
}

TEST(VerdictMap, CodesAreInitialsOrTheFirstLetters) {
  const std::pair<const char*, const char*> cases[] = {{"regulator-heat", "RH"},
                                                       {"pass-transistor-heat", "PTH"},
                                                       {"headroom", "HEA"},
                                                       {"fixed-r2", "FR"},
                                                       {"bridge", "BRI"}};
  for (const auto& [check, code] : cases) EXPECT_EQ(check_code(check), code) << check;
}

TEST(VerdictMap, LabelsAsTheCellsHoldThem) {
  struct Case {
    std::size_t voltages, currents;
    VerdictMap::Labels labels;
  };
  const Case cases[] = {
      {5, 4, VerdictMap::Labels::whole},    // wide cells: the check's name
      {20, 10, VerdictMap::Labels::codes},  // narrow: its code, explained in the legend
      {300, 10, VerdictMap::Labels::none},  // a few points across: colour alone
      {8, 200, VerdictMap::Labels::none},   // too low for a line of text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.voltages) + " by " + std::to_string(c.currents));
    const VerdictMap map = family(c.voltages, c.currents);
    EXPECT_EQ(map.label_style, c.labels);
    ASSERT_EQ(map.labels.size(), c.voltages * c.currents);
    EXPECT_EQ(map.cell(0, 0).verdict, MapVerdict::pass);
    EXPECT_EQ(map.cell(2, 1).check, "pass-transistor-heat");
    const std::string& label = map.labels[2 * c.currents + 1];
    switch (c.labels) {
      case VerdictMap::Labels::whole: EXPECT_EQ(label, "pass-transistor-heat"); break;
      case VerdictMap::Labels::codes: EXPECT_EQ(label, "PTH"); break;
      case VerdictMap::Labels::none: EXPECT_EQ(label, ""); break;
    }
    EXPECT_EQ(map.labels[0], "");  // a pass has nothing to say
    // The legend explains every code shown, and only with codes.
    EXPECT_EQ(map.codes.size(), c.labels == VerdictMap::Labels::codes ? 4u : 0u);
    // The grid and the legend fit the picture; axis values are not crowded.
    EXPECT_LE(map.grid_left_pt + map.cell_width_pt * static_cast<double>(c.voltages), map.width_pt);
    EXPECT_LE(map.grid_top_pt + map.cell_height_pt * static_cast<double>(c.currents), map.height_pt);
    EXPECT_GE(map.cell_width_pt * static_cast<double>(map.voltage_every), 3 * verdict_map_font_pt * 0.62);
    EXPECT_GE(map.cell_height_pt * static_cast<double>(map.current_every), verdict_map_font_pt);
  }
}

TEST(VerdictMap, ChecksSharingInitialsGetCodesOfTheirOwn) {
  std::vector<VerdictMapCell> cells;
  for (int i = 0; i < 30; ++i) cells.push_back({MapVerdict::fail, i % 2 ? "pot-reach" : "pass-rating"});
  const VerdictMap map = verdict_map("t", numbered(30), {"1"}, cells);
  ASSERT_EQ(map.label_style, VerdictMap::Labels::codes);
  ASSERT_EQ(map.codes.size(), 2u);
  EXPECT_EQ(map.codes[0], (std::pair<std::string, std::string>{"PR", "pass-rating"}));
  EXPECT_EQ(map.codes[1], (std::pair<std::string, std::string>{"PR2", "pot-reach"}));
}

TEST(VerdictMap, ThePngShowsTheVerdictsColoursWhereTheCellsAre) {
  const VerdictMap map = family(5, 4);
  const std::string bytes = render_verdict_map(map, PlotFormat::png);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()), 0) << image.message;
  EXPECT_EQ(image.width, static_cast<unsigned>(map.width_pt));
  EXPECT_EQ(image.height, static_cast<unsigned>(map.height_pt));
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0) << image.message;
  // A corner of each cell, clear of its label: current 1 is the bottom row.
  const auto colour_at = [&](std::size_t v, std::size_t i) {
    const auto x = static_cast<std::size_t>(map.grid_left_pt + map.cell_width_pt * static_cast<double>(v) + 2);
    const auto y = static_cast<std::size_t>(map.grid_top_pt + map.cell_height_pt * static_cast<double>(4 - i) - 3);
    const png_byte* p = &pixels[(y * image.width + x) * 3];
    return Rgb{p[0], p[1], p[2]};
  };
  EXPECT_EQ(colour_at(1, 0), verdict_colour(MapVerdict::pass));
  EXPECT_EQ(colour_at(1, 1), verdict_colour(MapVerdict::warn));
  EXPECT_EQ(colour_at(1, 2), verdict_colour(MapVerdict::fail));
  EXPECT_EQ(colour_at(0, 3), verdict_colour(MapVerdict::refused));
}

TEST(VerdictMap, TheSvgIsWellFormedXmlWithTheLabels) {
  EXPECT_TRUE(testing::xml_reader_takes_svg_text(render_verdict_map(family(20, 10), PlotFormat::svg)));
}

}  // namespace
}  // namespace qn
