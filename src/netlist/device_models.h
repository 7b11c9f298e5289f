#pragma once
#include <string_view>

namespace qn {

// The library of device models every netlist carries (device_models.lib,
// built into the program).
std::string_view device_models_text();

// The library's subcircuit or model for a regulator, a transistor, a diode
// or a bridge part, as the part table names it; empty for a part without one.
std::string_view regulator_model(std::string_view part);
std::string_view transistor_model(std::string_view part);
std::string_view diode_model(std::string_view part);
std::string_view bridge_model(std::string_view part);

}  // namespace qn
