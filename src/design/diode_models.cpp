#include "design/diode_models.h"

#include <array>
#include <cmath>

namespace qn {
namespace {

// name, IS, N, RS, BV, IBV, CJO. The library's recipe: N 1.8 for a diffused
// silicon rectifier, IS scaled with the rated current from the 1N4001's
// 6.8 nA per 2 A of bridge (its 0.55 V at 1 mA), RS from the datasheet's
// maximum forward voltage at the rated current. The device library's
// comments give each row's figures and sources.
constexpr std::array models = {
    DiodeModel{"qn_1N4001", 6.8e-9, 1.8, 0.13, 50, 5e-6, 15e-12},
    DiodeModel{"qn_1N5400", 20e-9, 1.8, 0.043, 50, 5e-6, 40e-12},
    DiodeModel{"qn_1N4004", 6.8e-9, 1.8, 0.13, 400, 5e-6, 15e-12},
    DiodeModel{"qn_1N5404", 20e-9, 1.8, 0.043, 400, 5e-6, 40e-12},
    DiodeModel{"qn_GBU8G", 27.2e-9, 1.8, 0.0123, 400, 5e-6, 60e-12},
    DiodeModel{"qn_KBPC2504", 85e-9, 1.8, 0.0184, 400, 10e-6, 300e-12},
    DiodeModel{"qn_KBPC3504", 119e-9, 1.8, 0.0132, 400, 10e-6, 400e-12},
};

constexpr double boltzmann = 1.380649e-23;           // J/K
constexpr double electron_charge = 1.602176634e-19;  // C
constexpr double kelvin_offset = 273.15;
constexpr double nominal_k = 25 + kelvin_offset;
constexpr double band_gap_ev = 1.11;
constexpr double saturation_exponent = 3;  // XTI

}  // namespace

std::span<const DiodeModel> diode_models() { return models; }

const DiodeModel* find_diode_model(std::string_view name) {
  for (const DiodeModel& model : models) {
    if (model.name == name) return &model;
  }
  return nullptr;
}

DiodeAtTemperature diode_at(const DiodeModel& model, double ambient_c) {
  const double kelvin = ambient_c + kelvin_offset;
  DiodeAtTemperature at;
  at.thermal_v = boltzmann * kelvin / electron_charge;
  at.emission = model.emission;
  at.series_ohm = model.series_ohm;
  const double ratio = kelvin / nominal_k;
  at.saturation_a = model.saturation_a * std::exp((ratio - 1) * band_gap_ev / (model.emission * at.thermal_v) +
                                                  saturation_exponent / model.emission * std::log(ratio));
  return at;
}

}  // namespace qn
