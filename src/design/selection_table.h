#pragma once
#include <span>

#include "design/design_record.h"

namespace qn {

// A current band: up to its bound (inclusive), or above it.
enum class Band { up_to, above };

// Whether a band needs the external pass transistor with its sense resistor.
enum class PassTransistor { not_needed, needed };

// What one band of a selection table chooses.
struct PartsChoice {
  Band band;
  float bound;  // amperes
  const char* regulator_part;
  const char* diode_part;
  PassTransistor pass_transistor;
};

// One line of a fixed design's selection table. Each voltage's input range
// is written on its first line only; the lines after it share it.
struct SelectionLine {
  float output_voltage;
  InputRange input_range;  // {} on the lines after a voltage's first
  PartsChoice parts;
};

bool band_covers(const PartsChoice& parts, float load_current);

// The first line of the voltage whose band covers the current; null when the
// table has no such line.
const SelectionLine* find_selection_line(std::span<const SelectionLine> table, float output_voltage,
                                         float load_current);

// The input range of a voltage: the one on its first line; none when the table lacks the voltage.
std::optional<InputRange> find_input_range(std::span<const SelectionLine> table, float output_voltage);

// The chosen regulator and diode into the record, and the pass transistor
// with its part number when the band needs one.
void apply_parts_choice(DesignRecord& record, const PartsChoice& parts, const char* transistor_part);

}  // namespace qn
