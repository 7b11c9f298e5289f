/*
 * Draws the schematic of six designs and checks that each label is readable: its own cells hold
 * only its glyphs, and the one-pixel ring around it has no unexpected colour. Every variant pairs
 * a record with the labels its drawing must show, put together from a common list and the ones
 * that depend on the input side. The test gathers all label cells first, because the ring of one
 * label may run through the cells of a neighbour.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "result_picture_fixture.h"

namespace qn::testing {
namespace {

// Row and column count from 1. The text is only viewed, so it must outlive the label, as string
// literals do.
struct Label {
  int row;
  int column;
  std::string_view text;
};

struct LabelledVariant {
  const char* name;
  bool adjustable;
  DesignRecord record;
  std::vector<Label> labels;
};

const std::vector<Label> fixed_common = {{12, 37, "I"},   {12, 49, "O"},         {15, 42, "G"},
                                         {13, 42, "IC1"}, {16, 38, "C1"},        {16, 47, "C2"},
                                         {16, 60, "D2"},  {12, 68, "Regulated"}, {13, 70, "Output"}};
const std::vector<Label> adjustable_common = {
    {12, 37, "I"},  {12, 49, "O"},  {15, 42, "G"},         {13, 42, "IC1"},    {16, 38, "C1"}, {16, 54, "C2"},
    {16, 48, "R1"}, {16, 66, "D2"}, {12, 68, "Regulated"}, {13, 70, "Output"}, {24, 40, "R2"}};

// The first list is taken by value, so the common lists stay unchanged for the next variant.
std::vector<Label> with(std::vector<Label> labels, const std::vector<Label>& more) {
  labels.insert(labels.end(), more.begin(), more.end());
  return labels;
}

// The resistor's name is a parameter because the adjustable schematic already has an R1 and an R2,
// which makes this one R3 there.
std::vector<Label> pass_labels(std::string_view resistor) {
  return {{5, 29, "Q1"}, {16, 26, "D1"}, {14, 19, resistor}, {13, 3, "Rec/"}, {14, 2, "Filtered"}, {15, 3, "Input"}};
}

std::vector<LabelledVariant> variants() {
  return {
      {"fixed_positive", false, fixed_record(12, 0.5f, {}, "7812", "1N4001", ""),
       with(fixed_common, {{6, 43, "D1"}, {12, 12, "Rec/filtered"}, {13, 15, "Input"}})},
      {"fixed_positive_pass", false, fixed_record(12, 11, {}, "7812", "1N5400", "2N3791"),
       with(fixed_common, pass_labels("R1"))},
      {"fixed_negative", false, fixed_record(-12, 0.5f, {}, "7912", "1N4001", ""),
       with(fixed_common, {{6, 43, "D1"}, {12, 12, "Rec/filtered"}, {13, 15, "Input"}})},
      {"fixed_negative_pass", false, fixed_record(-12, 2, {}, "7912", "1N5400", "2N3055"),
       with(fixed_common, pass_labels("R1"))},
      {"adjustable", true, adjustable_record(12, 1, "LM317T", "1N4001", "", 2500),
       with(adjustable_common, {{6, 43, "D1"}, {12, 16, "Rec/Filtered"}, {13, 19, "Input"}})},
      {"adjustable_pass", true, adjustable_record(12, 2, "LM317T", "1N5400", "2N3791", 2500),
       with(adjustable_common, pass_labels("R3"))},
  };
}

class SchematicLabels : public ::testing::TestWithParam<LabelledVariant> {};

// GoogleTest finds this through the argument's namespace and prints the name in place of the
// object's bytes.
void PrintTo(const LabelledVariant& v, std::ostream* out) { *out << v.name; }

// Each label shows as white glyphs on black, untouched by any stroke, inside
// the blue field: the pixels just around it are blue, or white where a line
// ends against it, never black unless another label's cell is there.
TEST_P(SchematicLabels, ShowOnBlackInsideBlueAndNoStrokeTouchesThem) {
  const LabelledVariant& v = GetParam();
  Stage stage(v.record);
  stage.draw(v.adjustable);
  const Screen& screen = stage.screen;

  // "IC1" at (13, 42) enters columns 42, 43 and 44 of row 13.
  std::set<std::pair<int, int>> label_cells;
  for (const Label& label : v.labels) {
    for (int i = 0; i < static_cast<int>(label.text.size()); ++i) label_cells.insert({label.row, label.column + i});
  }
  // Turns a pixel into its cell, counted from 1: with cells of 8 by 16, (226, 80) lies in row 6,
  // column 29.
  const auto in_label_cell = [&](int x, int y) {
    return label_cells.contains({y / Screen::cell_height + 1, x / Screen::cell_width + 1});
  };

  std::vector<std::string> white_ring;
  for (const Label& label : v.labels) {
    EXPECT_TRUE(cells_show(screen, label.row, label.column, label.text, white));
    // The box is one pixel larger than the label on each side. For "Q1" at (5, 29) it spans x 223
    // to 240 and y 63 to 80.
    const int left = (label.column - 1) * Screen::cell_width - 1;
    const int right = (label.column - 1 + static_cast<int>(label.text.size())) * Screen::cell_width;
    const int top = (label.row - 1) * Screen::cell_height - 1;
    const int bottom = label.row * Screen::cell_height;
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        if (y != top && y != bottom && x != left && x != right) continue;
        // The lower ring of "Rec/filtered" in row 12 crosses the black cells of "Input" in row 13,
        // which are checked as a label of their own.
        if (in_label_cell(x, y)) continue;
        const std::uint8_t colour = screen.pixel(x, y);
        EXPECT_TRUE(colour == blue || colour == white)
            << '"' << label.text << "\" ring pixel (" << x << "," << y << ") is " << int{colour};
        if (colour == white) {
          white_ring.push_back(std::string(label.text) + " (" + std::to_string(x) + "," + std::to_string(y) + ")");
        }
      }
    }
  }
  // The one place where a line reaches a label: the top of Q1's circle
  // (radius 20 about (230, 100), x offsets 0 to 4 on its top row) runs along
  // the pixel row just under the label.
  std::vector<std::string> expected_white;
  if (v.record.pass_transistor) {
    for (int x = 226; x <= 234; ++x) expected_white.push_back("Q1 (" + std::to_string(x) + ",80)");
  }
  // The order counts as well: hits are collected label by label, then row by row from left to
  // right. Without a pass transistor the list must be empty.
  EXPECT_EQ(white_ring, expected_white);
}

// The names become part of the test names unchanged, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Variants, SchematicLabels, ::testing::ValuesIn(variants()),
                         [](const auto& variant) { return std::string(variant.param.name); });

}  // namespace
}  // namespace qn::testing
