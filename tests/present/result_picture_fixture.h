#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "present/design_context.h"
#include "present/presentation_stages.h"
#include "screen/screen.h"
#include "support/fake_host.h"

namespace qn::testing {

inline constexpr std::uint8_t black = 0;
inline constexpr std::uint8_t blue = 1;
inline constexpr std::uint8_t yellow = 14;
inline constexpr std::uint8_t white = 15;

// A design as its calculation stage leaves the record.
struct Design {
  std::string_view name;
  bool adjustable;
  DesignRecord record;
};

inline DesignRecord fixed_record(float volts, float amps, InputRange range, std::string regulator, std::string diode,
                                 std::string transistor) {
  DesignRecord record;
  record.kind = volts < 0 ? DesignKind::negative : DesignKind::positive;
  record.output_voltage = volts;
  record.load_current = amps;
  record.input_range = range;
  record.regulator_part = std::move(regulator);
  record.diode_part = std::move(diode);
  if (!transistor.empty()) {
    record.pass_transistor = true;
    record.transistor_part = std::move(transistor);
  }
  return record;
}

inline DesignRecord adjustable_record(float volts, float amps, std::string regulator, std::string diode,
                                      std::string transistor, float r2_chosen) {
  DesignRecord record;
  record.kind = DesignKind::adjustable;
  record.output_voltage = volts;
  record.load_current = amps;
  record.regulator_part = std::move(regulator);
  record.diode_part = std::move(diode);
  if (!transistor.empty()) {
    record.pass_transistor = true;
    record.transistor_part = std::move(transistor);
  }
  record.input_voltage = volts + 6;
  record.r2_exact = static_cast<float>(volts / 1.25 - 1) * 240;
  record.r2_chosen = r2_chosen;
  return record;
}

// Test names and failures show a design by its name.
inline void PrintTo(const Design& design, std::ostream* out) { *out << design.name; }

// One design of each of the six pictures.
inline std::vector<Design> six_designs() {
  return {
      {"fixed-positive", false, fixed_record(12, 0.5f, {15, 18}, "7812", "1N4001", "")},
      {"fixed-positive-pass", false, fixed_record(12, 11, {15, 18}, "7812", "1N5400", "2N3791")},
      {"fixed-negative", false, fixed_record(-12, 0.5f, {-15, -18}, "7912", "1N4001", "")},
      {"fixed-negative-pass", false, fixed_record(-12, 2, {-15, -18}, "7912", "1N5400", "2N3055")},
      {"adjustable", true, adjustable_record(12, 1, "LM317T", "1N4001", "", 2500)},
      {"adjustable-pass", true, adjustable_record(12, 2, "LM317T", "1N5400", "2N3791", 2500)},
  };
}

// A Screen, a record and the context the stages run on.
struct Stage {
  explicit Stage(DesignRecord design, std::string_view keys = "") : host(keys), record(std::move(design)) {}
  FakeHost host;
  Screen screen{host};
  DesignRecord record;
  DesignContext context{screen, record, {}};

  void draw(bool adjustable) {
    if (adjustable) {
      draw_adjustable_schematic(context);
    } else {
      draw_fixed_schematic(context);
    }
  }
  void list(bool adjustable) {
    if (adjustable) {
      print_parts_list_adjustable(context);
    } else {
      print_parts_list_fixed(context);
    }
  }
};

// The screen as it stood while the parts list first waited for Enter.
struct Waiting {
  std::vector<std::uint8_t> pixels;
  std::vector<std::string> rows;  // rows[r] is text row r, as UTF-8; rows[0] unused
  std::uint8_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y * Screen::width + x)]; }
};

// Draws the schematic and runs the parts list, whose prompt the stage's keys answer.
Waiting run_result_picture(Stage& stage, bool adjustable);

// The pixels of the stroke from (x1, y1) to (x2, y2), both ends included,
// all of the colour. Strokes are horizontal, vertical or at 45 degrees.
::testing::AssertionResult stroke_is(const Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour);
::testing::AssertionResult pixel_is(const Screen& screen, int x, int y, std::uint8_t colour);

// The cells of a text at (row, column) show exactly its glyphs in the colour
// on black, as on an empty surface: no stroke has touched them.
::testing::AssertionResult cells_show(const Screen& screen, int row, int column, std::string_view text,
                                      std::uint8_t colour);

// A text row padded with blanks to 80 columns.
std::string padded(std::string_view text);

}  // namespace qn::testing
