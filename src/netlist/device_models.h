#pragma once
#include <string_view>

namespace qn {

// The library of device models every netlist carries (device_models.lib,
// built into the program).
std::string_view device_models_text();

// The library's subcircuit for a regulator, a transistor or a diode part;
// empty for a part the library does not model.
std::string_view regulator_model(std::string_view part);
std::string_view transistor_model(std::string_view part);
std::string_view diode_model(std::string_view part);

}  // namespace qn
