#pragma once
#include <span>
#include <string_view>

namespace qn {

// A rectifier's SPICE diode model: the figures the supply's solver uses and
// the netlist's device library carries, so a model is changed in one place.
struct DiodeModel {
  std::string_view name;  // the .model name in the device library, e.g. "qn_1N4001"
  double saturation_a;    // IS at TNOM
  double emission;        // N
  double series_ohm;      // RS
  double breakdown_v;     // BV
  double breakdown_a;     // IBV
  double junction_f;      // CJO
};

// Every diode model of the device library, D1 and D2 and the bridges'.
std::span<const DiodeModel> diode_models();

// Null for a name the library does not hold.
const DiodeModel* find_diode_model(std::string_view name);

// The model at a temperature, as SPICE scales it: the thermal voltage and the
// saturation current (EG 1.11 eV, XTI 3 against TNOM 25 °C); RS does not change.
struct DiodeAtTemperature {
  double thermal_v = 0;     // kT/q
  double saturation_a = 0;  // IS(T)
  double emission = 0;
  double series_ohm = 0;
};
DiodeAtTemperature diode_at(const DiodeModel& model, double ambient_c);

}  // namespace qn
