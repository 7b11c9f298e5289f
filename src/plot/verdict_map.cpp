/*
 * Lays out the grid picture of a family of designs, with cell sizes, labels, axis spacing, legend
 * and overall size, but draws nothing. The steps of verdict_map lean on each other in order: the
 * cell size comes from the counts of voltages and currents, the codes from the checks in the
 * cells, the label style from both, and the legend's height from whether that style uses codes.
 * Text widths are estimates from character counts.
 */
#include "plot/verdict_map.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

namespace qn {
namespace {

// The picture is about this big whatever the count of cells, unless cells
// this small would not hold it.
constexpr double grid_width_pt = 700;
constexpr double grid_height_pt = 460;
constexpr double smallest_cell_pt = 3;
constexpr double widest_cell_pt = 150;
constexpr double tallest_cell_pt = 40;
constexpr double left_pt = 80;
constexpr double top_pt = 50;
constexpr double bottom_pt = 60;
constexpr double legend_pt = 250;
constexpr double legend_line_pt = 16;

// What text of `characters` needs across at the map's font: a generous
// average, as the width of the real font is known only when drawing.
double text_width_pt(std::size_t characters) { return static_cast<double>(characters) * verdict_map_font_pt * 0.62; }

std::size_t longest(const std::vector<std::string>& texts) {
  std::size_t most = 0;
  for (const std::string& text : texts) most = std::max(most, text.size());
  return most;
}

}  // namespace

Rgb verdict_colour(MapVerdict verdict) {
  switch (verdict) {
    case MapVerdict::pass: return standard_palette[2];
    case MapVerdict::warn: return standard_palette[14];
    case MapVerdict::fail: return standard_palette[12];
    case MapVerdict::refused: return standard_palette[7];
  }
  return standard_palette[0];
}

std::string check_code(std::string_view check) {
  std::string code;
  const bool words = check.find('-') != std::string_view::npos;
  for (std::size_t i = 0; i < check.size(); ++i) {
    const bool starts_word = i == 0 || check[i - 1] == '-';
    if (words ? starts_word && check[i] != '-' : code.size() < 3) {
      // toupper is undefined for a negative char, hence the cast through unsigned char.
      code += static_cast<char>(std::toupper(static_cast<unsigned char>(check[i])));
    }
  }
  return code;
}

VerdictMap verdict_map(std::string title, std::vector<std::string> voltages, std::vector<std::string> currents,
                       std::vector<VerdictMapCell> cells) {
  VerdictMap map;
  map.title = std::move(title);
  map.voltages = std::move(voltages);
  map.currents = std::move(currents);
  map.cells = std::move(cells);
  // Makes one cell for each pair of voltage and current, the size that cell() indexes by. Missing
  // cells come out as passes without a check, and surplus ones are dropped.
  map.cells.resize(map.voltages.size() * map.currents.size());
  // Counted as at least one, so that an empty axis does not divide by zero.
  const auto columns = static_cast<double>(std::max<std::size_t>(1, map.voltages.size()));
  const auto rows = static_cast<double>(std::max<std::size_t>(1, map.currents.size()));
  // The lower limit lets the grid outgrow its usual size: 350 columns would get 2 points each, so
  // they are given 3 and the grid is 1050 wide.
  map.cell_width_pt = std::clamp(grid_width_pt / columns, smallest_cell_pt, widest_cell_pt);
  map.cell_height_pt = std::clamp(grid_height_pt / rows, smallest_cell_pt, tallest_cell_pt);

  // One code for each check shown, the initials made unique by a number where two checks share them.
  std::map<std::string, std::string> code_of;
  std::set<std::string> codes_taken;
  std::vector<std::string> checks;
  for (const VerdictMapCell& cell : map.cells) {
    if (cell.check.empty() || code_of.contains(cell.check)) continue;
    std::string code = check_code(cell.check);
    // Checks that would all be RH become RH, RH2 and RH3 in the order the cells bring them, so the
    // same check can have another code in another map.
    for (int n = 2; codes_taken.contains(code); ++n) code = check_code(cell.check) + std::to_string(n);
    codes_taken.insert(code);
    code_of.emplace(cell.check, code);
    // Keeps the order of first appearance for the legend, which code_of loses by sorting on the
    // name.
    checks.push_back(cell.check);
  }
  std::size_t longest_check = 0;
  std::size_t longest_code = 0;
  for (const auto& [check, code] : code_of) {
    longest_check = std::max(longest_check, check.size());
    longest_code = std::max(longest_code, code.size());
  }
  // The longest text decides for the whole map, so names and codes are not mixed. A cell 70 points
  // wide has room for 66: a name of ten characters (62) fits, one of eleven (68.2) does not.
  const double room = map.cell_width_pt - 4;
  const bool tall_enough = map.cell_height_pt >= verdict_map_font_pt + 2;
  if (tall_enough && text_width_pt(longest_check) <= room) {
    map.label_style = VerdictMap::Labels::whole;
  } else if (tall_enough && text_width_pt(longest_code) <= room) {
    map.label_style = VerdictMap::Labels::codes;
  } else {
    map.label_style = VerdictMap::Labels::none;
  }
  map.labels.reserve(map.cells.size());
  for (const VerdictMapCell& cell : map.cells) {
    if (cell.check.empty() || map.label_style == VerdictMap::Labels::none) {
      // The empty label holds the cell's place, so that labels and cells share their indices.
      map.labels.emplace_back();
    } else {
      map.labels.push_back(map.label_style == VerdictMap::Labels::whole ? cell.check : code_of[cell.check]);
    }
  }

  // The axes' values as often as they fit beside each other.
  map.voltage_every =
      static_cast<std::size_t>(std::ceil((text_width_pt(longest(map.voltages)) + 6) / map.cell_width_pt));
  // A line of text takes 13 points here, so rows 3 points high are labelled every fifth: 13 / 3
  // rounded up.
  map.current_every = static_cast<std::size_t>(std::ceil((verdict_map_font_pt + 3) / map.cell_height_pt));
  map.voltage_every = std::max<std::size_t>(1, map.voltage_every);
  map.current_every = std::max<std::size_t>(1, map.current_every);

  map.legend = {{"pass", verdict_colour(MapVerdict::pass)},
                {"warn: the first check that warns", verdict_colour(MapVerdict::warn)},
                {"fail: the first check that fails", verdict_colour(MapVerdict::fail)},
                {"refused by the entry rules", verdict_colour(MapVerdict::refused)}};
  if (map.label_style == VerdictMap::Labels::codes) {
    for (const std::string& check : checks) map.codes.emplace_back(code_of[check], check);
  }

  const double current_labels = text_width_pt(longest(map.currents)) + 36;
  map.grid_left_pt = std::max(left_pt, current_labels);
  map.grid_top_pt = top_pt;
  const double grid_width = map.cell_width_pt * columns;
  const double grid_height = map.cell_height_pt * rows;
  map.width_pt = std::ceil(map.grid_left_pt + grid_width + legend_pt);
  // Codes bring one line more than their own number: four verdicts and six codes make 11 lines, or
  // 176 points, which can be taller than a grid of few rows.
  const double legend_height =
      static_cast<double>(map.legend.size() + (map.codes.empty() ? 0 : map.codes.size() + 1)) * legend_line_pt;
  map.height_pt = std::ceil(top_pt + std::max(grid_height, legend_height) + bottom_pt);
  return map;
}

}  // namespace qn
