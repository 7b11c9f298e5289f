/*
 * Builds design records for the netlist tests from literal part names and values. One builder
 * serves fixed regulators and takes an input range, the other serves adjustable ones and derives a
 * single input voltage; the named designs call these with set arguments.
 */
#pragma once
#include "design/design_kind.h"
#include "design/design_model.h"
#include "design/design_record.h"

namespace qn::testing {

// Records as the calculations leave them, written out by hand so that a
// netlist test does not depend on the selection code.
inline DesignRecord fixed_record(float vout, float iload, InputRange range, const char* regulator, const char* diode,
                                 const char* transistor = nullptr) {
  DesignRecord record;
  record.output_voltage = vout;
  record.load_current = iload;
  record.input_range = range;
  record.regulator_part = regulator;
  record.diode_part = diode;
  // The sign of vout alone picks the kind: -15 gives negative, 12 positive, and zero would count
  // as positive.
  record.kind = vout < 0 ? DesignKind::negative : DesignKind::positive;
  // Null leaves both transistor fields at the record's defaults.
  if (transistor) {
    record.pass_transistor = true;
    record.transistor_part = transistor;
  }
  return record;
}

inline DesignRecord adjustable_record(float vout, float iload, const char* regulator, const char* diode, float r2_exact,
                                      float r2_chosen, bool boosted) {
  DesignRecord record;
  record.kind = DesignKind::adjustable;
  record.output_voltage = vout;
  record.load_current = iload;
  // An output of 9 V gives an input of 15 V.
  record.input_voltage = vout + 6.0f;
  record.regulator_part = regulator;
  record.diode_part = diode;
  // For 9 V with 240 ohms as R1, 1.25 * (1 + 1488 / 240) = 9, leaving out the adjustment pin's
  // current.
  record.r2_exact = r2_exact;
  record.r2_chosen = r2_chosen;
  if (boosted) {
    record.pass_transistor = true;
    record.transistor_part = "2N3791";
  }
  return record;
}

// The three worked designs.
inline DesignRecord twelve_volt_half_amp() { return fixed_record(12, 0.5f, {15, 18}, "7812", "1N4001"); }
inline DesignRecord minus_fifteen_three_amp() { return fixed_record(-15, 3, {-18, -24}, "7915", "1N5400", "2N3055"); }
inline DesignRecord nine_volt_two_amp() { return adjustable_record(9, 2, "LM317T", "1N5400", 1488, 2000, true); }

}  // namespace qn::testing
