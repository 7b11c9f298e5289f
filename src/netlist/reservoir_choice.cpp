/*
 * Converts to farads first, so that both branches share the same rounding up to an E6 value.
 */
#include "netlist/reservoir_choice.h"

#include "design/resistor_series.h"

namespace qn {

ReservoirChoice choose_reservoir(const DesignModel& model, const Assumptions& assumptions) {
  constexpr double stated_ripple_v = 1.0;
  ReservoirChoice choice;
  double farads = 0;
  if (model.reservoir_uf) {
    farads = *model.reservoir_uf * 1e-6;
  } else {
    // 1 A at 50 Hz needs 1 / (2 × 50 × 1) = 0.01 F.
    farads = model.iload / (2 * assumptions.mains_hz * stated_ripple_v);
    choice.stated = true;
  }
  choice.farads = next_e6_at_or_above(farads);
  return choice;
}

}  // namespace qn
