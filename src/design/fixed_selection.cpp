/*
 * Picks the regulator, the diode and the need for a pass transistor in a fixed-voltage design from
 * two tables, one for each output polarity. The record's output voltage and load current must be
 * set first, as they are the lookup keys. Within a voltage, the lines rise by current limit and
 * end with an "above" line that starts where the last "up to" line stops, and only these last
 * lines call for a pass transistor. The input range stands on the first line of each voltage and
 * is left empty on the others.
 */
#include <array>

#include "design/calculations.h"
#include "design/selection_table.h"

namespace qn {
namespace {

using enum Band;
using enum PassTransistor;

// output_voltage, input_range, load_current band, regulator, diode, pass transistor
constexpr std::array<SelectionLine, 22> fixed_positive_table{{
    {5, {9, 12}, {up_to, 0.1f, "78L05", "1N4001", not_needed}},
    {5, {}, {up_to, 1.0f, "7805", "1N4001", not_needed}},
    {5, {}, {up_to, 2.0f, "78S05", "1N5400", not_needed}},
    {5, {}, {up_to, 3.0f, "78T05", "1N5400", not_needed}},
    {5, {}, {up_to, 5.0f, "78H05", "1N5400", not_needed}},
    {5, {}, {above, 5.0f, "7805", "1N5400", needed}},
    {9, {12, 15}, {up_to, 1.0f, "7809", "1N4001", not_needed}},
    {9, {}, {above, 1.0f, "7809", "1N5400", needed}},
    {12, {15, 18}, {up_to, 0.1f, "78L12", "1N4001", not_needed}},
    {12, {}, {up_to, 1.0f, "7812", "1N4001", not_needed}},
    {12, {}, {up_to, 2.0f, "78S12", "1N5400", not_needed}},
    {12, {}, {up_to, 3.0f, "78T12", "1N5400", not_needed}},
    {12, {}, {up_to, 5.0f, "78H12", "1N5400", not_needed}},
    {12, {}, {above, 5.0f, "7812", "1N5400", needed}},
    {15, {18, 24}, {up_to, 0.1f, "78L15", "1N4001", not_needed}},
    {15, {}, {up_to, 1.0f, "7815", "1N4001", not_needed}},
    {15, {}, {up_to, 2.0f, "78S15", "1N5400", not_needed}},
    {15, {}, {up_to, 5.0f, "78T15", "1N5400", not_needed}},
    {15, {}, {above, 5.0f, "7815", "1N5400", needed}},
    {24, {28, 30}, {up_to, 1.0f, "7824", "1N4001", not_needed}},
    {24, {}, {up_to, 2.0f, "78S24", "1N5400", not_needed}},
    {24, {}, {above, 2.0f, "7824", "1N5400", needed}},
}};

// output_voltage, input_range, load_current band, regulator, diode, pass transistor
constexpr std::array<SelectionLine, 13> fixed_negative_table{{
    {-5, {-9, -12}, {up_to, 0.1f, "79L05", "1N4001", not_needed}},
    {-5, {}, {up_to, 1.0f, "7905", "1N4001", not_needed}},
    {-5, {}, {above, 1.0f, "7905", "1N5400", needed}},
    {-9, {-12, -15}, {up_to, 1.0f, "7909", "1N4001", not_needed}},
    {-9, {}, {above, 1.0f, "7909", "1N5400", needed}},
    {-12, {-15, -18}, {up_to, 0.1f, "79L12", "1N4001", not_needed}},
    {-12, {}, {up_to, 1.0f, "7912", "1N4001", not_needed}},
    {-12, {}, {above, 1.0f, "7912", "1N5400", needed}},
    {-15, {-18, -24}, {up_to, 0.1f, "79L15", "1N4001", not_needed}},
    {-15, {}, {up_to, 1.0f, "7915", "1N4001", not_needed}},
    {-15, {}, {above, 1.0f, "7915", "1N5400", needed}},
    {-24, {-28, -30}, {up_to, 1.0f, "7924", "1N4001", not_needed}},
    {-24, {}, {above, 1.0f, "7924", "1N4001", needed}},
}};

// The tables say only whether a pass transistor is needed, so its part name comes from the caller,
// one for each polarity.
void choose_fixed_parts(DesignRecord& record, std::span<const SelectionLine> table, const char* transistor_part,
                        DesignKind kind) {
  // The entry screen accepts only the voltages of the table, so both are found;
  // a voltage outside it would leave the parts as they are.
  if (const auto range = find_input_range(table, record.output_voltage)) record.input_range = range;
  // Looked up separately from the range because the range depends on the voltage alone, while the
  // parts depend on the current too.
  if (const SelectionLine* line = find_selection_line(table, record.output_voltage, record.load_current)) {
    apply_parts_choice(record, line->parts, transistor_part);
  }
  // Set whether or not the lookups found anything. Later steps branch on it: model_design expects
  // an input range for a fixed kind, and apply_part_choice uses it to decide which parts may
  // serve.
  record.kind = kind;
}

}  // namespace

// For example, 12 V at 6 A falls in the line above 5 A: a 7812 with a 1N5400 and a pass
// transistor, here the PNP 2N3791.
void choose_fixed_positive_parts(DesignRecord& record) {
  choose_fixed_parts(record, fixed_positive_table, "2N3791", DesignKind::positive);
}

// The voltage keeps its minus sign here, as in the table: -12 V at 2 A falls in the line above 1
// A, a 7912 with a 1N5400 and the NPN 2N3055.
void choose_fixed_negative_parts(DesignRecord& record) {
  choose_fixed_parts(record, fixed_negative_table, "2N3055", DesignKind::negative);
}

}  // namespace qn
