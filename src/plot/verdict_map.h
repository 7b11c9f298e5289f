#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plot/supply_plot.h"
#include "screen/palette.h"

namespace qn {

// How one design of a family came out.
enum class MapVerdict { pass, warn, fail, refused };

struct VerdictMapCell {
  MapVerdict verdict = MapVerdict::pass;
  std::string check;  // the check that gave the verdict; empty for a pass or a refused design
};

struct VerdictMapLegend {
  std::string words;
  Rgb colour;
};

// What the map of a family of designs shows, before any drawing: a grid with
// a column for each output voltage (left to right in the order given) and a
// row for each load current (upwards in the order given), each cell in its
// verdict's colour and labelled with the check that gave it, as a whole name
// where the cells are wide enough, else as a short code the legend explains,
// else not at all. Sizes are in points.
struct VerdictMap {
  enum class Labels { whole, codes, none };

  std::string title;
  std::vector<std::string> voltages;
  std::vector<std::string> currents;
  std::vector<VerdictMapCell> cells;  // voltage by voltage, a current at a time: [v * currents + i]
  std::vector<std::string> labels;    // what each cell shows, in the same order

  double width_pt = 0, height_pt = 0;
  double grid_left_pt = 0, grid_top_pt = 0;
  double cell_width_pt = 0, cell_height_pt = 0;
  Labels label_style = Labels::whole;
  std::size_t voltage_every = 1;  // every how many columns and rows an axis value is written
  std::size_t current_every = 1;
  std::vector<VerdictMapLegend> legend;                    // the verdicts
  std::vector<std::pair<std::string, std::string>> codes;  // code, check, for those shown

  const VerdictMapCell& cell(std::size_t voltage, std::size_t current) const {
    return cells[voltage * currents.size() + current];
  }
};

inline constexpr double verdict_map_font_pt = 10;

// The verdicts' colours: the report's green, yellow and red, and grey for a
// design the entry rules refused.
Rgb verdict_colour(MapVerdict verdict);

// A check's short code: the initials of its words ("regulator-heat" RH), or
// the first three letters of a name of one word ("headroom" HEA).
std::string check_code(std::string_view check);

// The map laid out: its size, the cells' size, which labels fit.
VerdictMap verdict_map(std::string title, std::vector<std::string> voltages, std::vector<std::string> currents,
                       std::vector<VerdictMapCell> cells);

// The map drawn with cairo, as an SVG or PNG file's bytes (in the plot
// module). Throws std::runtime_error when cairo cannot draw it.
std::string render_verdict_map(const VerdictMap& map, PlotFormat format);

}  // namespace qn
