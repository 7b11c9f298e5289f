#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_model.h"

namespace qn {

// What a netlist simulates: the mains level, where the reservoir starts, and
// for how long. At low mains the reservoir is at the low end of its
// tolerance. It starts where the solved supply settles for that level (or at
// `reservoir_start_v`, to run on from where a run ended), so one cycle lets
// the rest of the stage settle, and the measurements are taken over two
// windows of one cycle each, whose troughs tell whether it has settled.
struct NetlistRun {
  MainsLevel level = MainsLevel::nominal;
  std::optional<double> reservoir_start_v = std::nullopt;  // a magnitude
  int settle_cycles = 1;
  int measured_cycles = 2;
  // In a run of several levels: the level's waveforms written after its run,
  // into waveform_file_name(level) beside the netlist (see simulated_waveform.h).
  bool write_waveform = false;
};

// The measurements every netlist reports (`.meas` names). The pass
// transistor's two are there only when the design has one.
inline constexpr std::string_view input_trough_name = "input_trough";
inline constexpr std::string_view first_trough_name = "input_trough_first";        // over the first window
inline constexpr std::string_view last_trough_name = "input_trough_last";          // over the last
inline constexpr std::string_view reservoir_end_name = "reservoir_end";            // where the run left it
inline constexpr std::string_view regulator_headroom_name = "regulator_headroom";  // least input − output
inline constexpr std::string_view input_peak_name = "input_peak";
inline constexpr std::string_view output_min_name = "output_min";
inline constexpr std::string_view output_max_name = "output_max";
inline constexpr std::string_view output_ripple_name = "output_ripple";
inline constexpr std::string_view regulator_current_name = "regulator_current";
inline constexpr std::string_view regulator_power_name = "regulator_power";
inline constexpr std::string_view pass_current_name = "pass_current";
inline constexpr std::string_view pass_power_name = "pass_power";
// With two in parallel: the mean collector current of the one that carries more.
inline constexpr std::string_view pass_share_current_name = "pass_share_current";

// The designed stage as a SPICE netlist for ngspice, node for node as the
// schematic draws it, from the transformer secondary to the load, with the
// device models it needs: a person can run it as it is, or change the
// `.param` lines at the top. Throws std::invalid_argument for a part the
// model library lacks.
std::string spice_netlist(const DesignModel& model, const DesignRecord& record, const Assumptions& assumptions,
                          const NetlistRun& run = {});

// Where the reservoir starts at a mains level: where the solved supply settles.
double settled_reservoir_start(const DesignModel& model, MainsLevel level);

// The netlist run at several mains levels in one simulator process: the
// netlist of the first, then a control block that sets each level's mains,
// reservoir and start in turn and runs it, printing `level_marker` and the
// level's name before its measurements.
inline constexpr std::string_view level_marker = "qn_level";
std::string spice_levels_deck(const DesignModel& model, const DesignRecord& record, const Assumptions& assumptions,
                              const std::vector<NetlistRun>& levels);

}  // namespace qn
