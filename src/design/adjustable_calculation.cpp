#include <array>

#include "design/calculations.h"
#include "design/lm317.h"
#include "design/nearest_single.h"
#include "design/selection_table.h"

namespace qn {
namespace {

using enum Band;
using enum PassTransistor;

// load_current band, regulator, diode, pass transistor
constexpr std::array<PartsChoice, 3> adjustable_table{{
    {up_to, 0.1f, "LM317LZ", "1N4001", not_needed},
    {up_to, 1.5f, "LM317T", "1N4001", not_needed},
    {above, 1.5f, "LM317T", "1N5400", needed},
}};

}  // namespace

void compute_adjustable_values(DesignRecord& record) {
  record.kind = DesignKind::adjustable;
  for (const PartsChoice& parts : adjustable_table) {
    if (band_covers(parts, record.load_current)) {
      apply_parts_choice(record, parts, "2N3791");
      break;
    }
  }
  record.input_voltage = record.output_voltage + 6.0f;
  // Vout = Vref (1 + R2 / R1): the ratio is rounded to single precision before it is scaled.
  const float ratio = nearest_single(record.output_voltage / lm317_vref_typical - 1.0);
  record.r2_exact = nearest_single(ratio * lm317_r1_ohms);
}

}  // namespace qn
