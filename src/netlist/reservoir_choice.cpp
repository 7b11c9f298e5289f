#include "netlist/reservoir_choice.h"

#include <array>
#include <cmath>

namespace qn {

double e6_at_or_above(double value) {
  static constexpr std::array<double, 7> series = {1.0, 1.5, 2.2, 3.3, 4.7, 6.8, 10.0};
  double decade = std::pow(10.0, std::floor(std::log10(value)));
  // A value on a series step must stay on it, not move up one for a rounding error.
  const double mantissa = value / decade * (1 - 1e-9);
  for (const double step : series) {
    if (step >= mantissa) return step * decade;
  }
  return 10 * decade;
}

ReservoirChoice choose_reservoir(const DesignModel& model, const Assumptions& assumptions) {
  constexpr double stated_ripple_v = 1.0;
  ReservoirChoice choice;
  double farads = 0;
  if (model.reservoir_uf) {
    farads = *model.reservoir_uf * 1e-6;
  } else {
    farads = model.iload / (2 * assumptions.mains_hz * stated_ripple_v);
    choice.stated = true;
  }
  choice.farads = e6_at_or_above(farads);
  return choice;
}

}  // namespace qn
