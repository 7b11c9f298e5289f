#pragma once
#include <optional>

#include "design/design_kind.h"
#include "design/design_record.h"
#include "design/part_data.h"
#include "design/supply_design.h"

namespace qn {

// What the engineer's checks assume about the world around the stage.
struct Assumptions {
  double ambient_c = 40;
  int mains_hz = 50;
  double mains_tolerance = 0.10;  // a fraction: mains varies by ± this
  double pot_tolerance = 0.20;    // a fraction: the potentiometer's track varies by ± this
};

inline constexpr double base_emitter_v = 0.7;  // VBE of the pass transistor
inline constexpr double sense_ohm = 0.6;       // the resistor that turns the pass transistor on
// A current compared with a rating may exceed it by this fraction: a
// single-precision 0.1 A is within a 0.1 A rating.
inline constexpr double rating_slack = 1e-6;

// The model of a designed stage: the supply that feeds it, solved from the
// mains, and the currents and heat in it. Voltages are magnitudes, so a
// negative design is computed on |V|. Every figure a check grades is worked
// out here, once.
struct DesignModel {
  DesignKind kind = DesignKind::positive;
  const RegulatorData* regulator = nullptr;
  const DiodeData* diode = nullptr;
  const TransistorData* transistor = nullptr;  // null without a pass transistor
  double vout = 0;
  double iload = 0;
  bool boosted = false;
  double vneed = 0;  // the lowest input that still regulates: output, dropout and VBE with Q1
  double divider_a = 0;  // R1's current and the adjustment pin's, in the adjustable design
  SupplyDesign supply;
  double vtrough = 0;     // the reservoir's trough at low mains and full load
  double vmax = 0;        // its peak at high mains with no load
  double vavg = 0;        // its mean at high mains and full load
  double vpeak_full = 0;  // its peak at high mains and full load
  double table_low_v = 0;  // the input the interactive program's tables give
  double table_high_v = 0;
  double turn_on_a = 0;    // the load at which the sense resistor turns Q1 on
  double beta = 0;         // Q1's minimum hFE at its collector current (0 without one)
  double regulator_a = 0;  // through the regulator, with R1's current in the adjustable design
  double collector_a = 0;  // through Q1
  double regulator_w = 0;
  double transistor_w = 0;
  double sense_w = 0;  // in the 0.6 Ω resistor
};

// The model of a design the program made: `record` as the calculation left it.
// Throws std::invalid_argument for a record naming a part without data.
DesignModel model_design(DesignKind kind, const DesignRecord& record, const Assumptions& assumptions,
                         const SupplyOptions& supply_options = {});

// The two ends of a fixed design's input range text, e.g. "-15 to -18vdc", as magnitudes.
struct InputRange {
  double low = 0;
  double high = 0;
};
std::optional<InputRange> parse_input_range(std::string_view text);

}  // namespace qn
