#pragma once
#include <optional>
#include <string>

#include "design/design_kind.h"

namespace qn {

// The resistor that turns the pass transistor on (R1, R3 in the adjustable
// design), in ohms, as the tables have it.
inline constexpr double tables_sense_ohm = 0.6;

// A fixed design's range of input voltages as its selection table gives it,
// signed like the output: 15 to 18 V for +12 V, -15 to -18 V for -12 V.
struct InputRange {
  float low = 0;
  float high = 0;
  friend bool operator==(const InputRange&, const InputRange&) = default;
};

// The one record through which the stages of a design hand values on.
// Numbers are single precision, as the design rules compare them.
struct DesignRecord {
  // Set by the design's calculation; until then a fresh record's.
  DesignKind kind = DesignKind::positive;
  float output_voltage = 0;
  std::optional<InputRange> input_range;  // a fixed design's, once its table has the voltage
  float load_current = 0;
  std::string regulator_part;
  std::string diode_part;
  bool pass_transistor = false;  // Q1 and its sense resistor are needed
  std::string transistor_part;
  float input_voltage = 0;
  float r2_exact = 0;
  float r2_chosen = 0;
  // The sense resistor with Q1: the tables' always, another E12 value only
  // when the design command is asked for one. No rule compares it, so it is
  // kept exact rather than in single precision.
  double sense_ohm = tables_sense_ohm;

  // Every number back to 0, every text emptied, no input range and no pass transistor.
  void reset() { *this = DesignRecord{}; }
};

}  // namespace qn
