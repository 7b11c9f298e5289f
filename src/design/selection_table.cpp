#include "design/selection_table.h"

namespace qn {

bool band_covers(const PartsChoice& parts, float load_current) {
  // Both sides are single precision, so a current typed as 0.1 meets a bound of 0.1.
  return parts.band == Band::up_to ? load_current <= parts.bound : load_current > parts.bound;
}

const SelectionLine* find_selection_line(std::span<const SelectionLine> table, float output_voltage,
                                         float load_current) {
  for (const SelectionLine& line : table) {
    if (line.output_voltage == output_voltage && band_covers(line.parts, load_current)) return &line;
  }
  return nullptr;
}

std::optional<InputRange> find_input_range(std::span<const SelectionLine> table, float output_voltage) {
  for (const SelectionLine& line : table) {
    if (line.output_voltage == output_voltage) return line.input_range;
  }
  return std::nullopt;
}

void apply_parts_choice(DesignRecord& record, const PartsChoice& parts, const char* transistor_part) {
  record.regulator_part = parts.regulator_part;
  record.diode_part = parts.diode_part;
  if (parts.pass_transistor == PassTransistor::needed) record.pass_transistor = true;
  // Tested on the record: the reset before every design leaves the flag unset.
  if (record.pass_transistor) record.transistor_part = transistor_part;
}

}  // namespace qn
