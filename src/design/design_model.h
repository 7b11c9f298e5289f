#pragma once
#include <optional>

#include "design/design_kind.h"
#include "design/design_record.h"
#include "design/part_data.h"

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
inline constexpr double bridge_diode_v = 1.0;  // one bridge diode's forward drop

// The hand model of a designed stage: the supply seen by the regulator and the
// currents in it. Voltages are magnitudes, so a negative design is computed on |V|.
struct DesignModel {
  DesignKind kind = DesignKind::positive;
  const RegulatorData* regulator = nullptr;
  const DiodeData* diode = nullptr;
  const TransistorData* transistor = nullptr;  // null without a pass transistor
  double vout = 0;
  double iload = 0;
  double vhi = 0;  // the no-load peak of the rectifier and reservoir at nominal mains
  double vlo = 0;  // the least input the design was chosen for
  bool boosted = false;
  double vneed = 0;    // the lowest input that still regulates
  double vmax = 0;     // the no-load peak at high mains
  double delta_v = 0;  // the ripple the reservoir may allow at low mains
  double vavg = 0;     // the mean input at high mains and full load
  double beta = 0;     // the pass transistor's minimum hFE at its collector current (0 without one)
  double regulator_a = 0;
  double collector_a = 0;
  std::optional<double> reservoir_uf;  // none when no ripple is left to allow
  double secondary_v = 0;              // RMS of the transformer secondary
  double secondary_a = 0;              // RMS current of the secondary
};

// The model of a design the program made: `record` as the calculation left it.
// Throws std::invalid_argument for a record naming a part without data.
DesignModel model_design(DesignKind kind, const DesignRecord& record, const Assumptions& assumptions);

// The two ends of a fixed design's input range text, e.g. "-15 to -18vdc", as magnitudes.
struct InputRange {
  double low = 0;
  double high = 0;
};
std::optional<InputRange> parse_input_range(std::string_view text);

}  // namespace qn
