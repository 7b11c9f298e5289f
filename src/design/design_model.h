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
// Two pass transistors in parallel share the current through a resistor in
// each emitter: the smallest E12 value (10 mΩ to 10 Ω) whose drop at an even
// share of the full load is at least emitter_drop_v. Two transistors of one
// type on one heatsink are taken to differ by up to vbe_spread_v in VBE
// (assumed: the datasheets give VBE only as a maximum), so the resistors
// hold each share within ±vbe_spread_v / (2 × drop) = ±share_spread of even;
// the checks grade the transistor of the larger share.
inline constexpr double emitter_drop_v = 0.3;
inline constexpr double vbe_spread_v = 0.06;
inline constexpr double share_spread = 0.10;
inline constexpr double emitter_ohm_most = 10;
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
  int transistor_count = 0;                    // pass transistors in parallel: 0, 1 or 2
  double vout = 0;
  double iload = 0;
  bool boosted = false;
  double vneed = 0;      // the lowest input that still regulates: output, dropout and VBE with Q1
  double divider_a = 0;  // R1's current and the adjustment pin's, in the adjustable design
  SupplyDesign supply;
  double vtrough = 0;      // the reservoir's trough at low mains and full load
  double vmax = 0;         // its peak at high mains with no load
  double vavg = 0;         // its mean at high mains and full load
  double vpeak_full = 0;   // its peak at high mains and full load
  double table_low_v = 0;  // the input the interactive program's tables give
  double table_high_v = 0;
  double sense_ohm = 0;    // the resistor that turns Q1 on, as the record has it
  double turn_on_a = 0;    // the load at which the sense resistor turns Q1 on
  double beta = 0;         // Q1's minimum hFE at its collector current (0 without one)
  double regulator_a = 0;  // through the regulator, with R1's current in the adjustable design
  // Through Q1 and the heat in it; of two in parallel, in the one of the
  // larger share (share_spread above even).
  double collector_a = 0;
  double transistor_w = 0;
  double collectors_a = 0;   // through every pass transistor together
  double transistors_w = 0;  // in every one together, at even shares
  double regulator_w = 0;
  // Across the sense resistor at full load, which the regulator's input is
  // below the stage's: VBE with Q1 (0 without), and the emitter drop with two.
  double sense_v = 0;
  double sense_w = 0;      // in the sense resistor
  double emitter_ohm = 0;  // with two in parallel: the resistor in each emitter
  double emitter_v = 0;    // its drop at an even share of the full load
  double emitter_w = 0;    // in the one of the larger share
  double emitters_w = 0;   // in both together, at even shares
};

// The parts and the load's split between the regulator and the pass
// transistors (through to the emitter resistors), which need no supply: the
// rest of the model is left as it starts.
DesignModel current_split(const DesignRecord& record);

// The model of a design the program made: `record` as the calculation left it,
// its kind among it.
// Throws std::invalid_argument for a record naming a part without data.
DesignModel model_design(const DesignRecord& record, const Assumptions& assumptions,
                         const SupplyOptions& supply_options = {});

// A resistor's wattage with margin: the first of 0.5, 1, 2, 3, 5, 10 and 25 W
// that is at least twice its power; none above that.
std::optional<double> resistor_rating_w(double power_w);

}  // namespace qn
