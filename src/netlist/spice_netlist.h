#pragma once
#include <string>
#include <string_view>

#include "design/design_model.h"

namespace qn {

enum class MainsLevel { low, nominal, high };

std::string_view mains_level_name(MainsLevel level);

// What a netlist simulates: the mains level it starts at, and for how long.
// The reservoir settles over the first cycles and the measurements are taken
// over the last ones.
struct NetlistRun {
  MainsLevel level = MainsLevel::nominal;
  int settle_cycles = 6;
  int measured_cycles = 2;
};

// The measurements every netlist reports (`.meas` names). The pass
// transistor's two are there only when the design has one.
inline constexpr std::string_view input_trough_name = "input_trough";
inline constexpr std::string_view input_peak_name = "input_peak";
inline constexpr std::string_view output_min_name = "output_min";
inline constexpr std::string_view output_max_name = "output_max";
inline constexpr std::string_view output_ripple_name = "output_ripple";
inline constexpr std::string_view regulator_current_name = "regulator_current";
inline constexpr std::string_view regulator_power_name = "regulator_power";
inline constexpr std::string_view pass_current_name = "pass_current";
inline constexpr std::string_view pass_power_name = "pass_power";

// The designed stage as a SPICE netlist for ngspice, node for node as the
// schematic draws it, from the transformer secondary to the load, with the
// device models it needs: a person can run it as it is, or change the
// `.param` lines at the top. Throws std::invalid_argument for a part the
// model library lacks.
std::string spice_netlist(const DesignModel& model, const DesignRecord& record, const Assumptions& assumptions,
                          const NetlistRun& run = {});

}  // namespace qn
