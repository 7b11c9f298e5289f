#pragma once
#include "design/calculations.h"
#include "design/design_record.h"

// Designs for the benchmarks, made by the program's own calculation.
inline qn::DesignRecord designed_fixed_positive(float vout, float iload) {
  qn::DesignRecord record;
  record.output_voltage = vout;
  record.load_current = iload;
  qn::choose_fixed_positive_parts(record);
  return record;
}

inline qn::DesignRecord designed_fixed_negative(float vout, float iload) {
  qn::DesignRecord record;
  record.output_voltage = vout;
  record.load_current = iload;
  qn::choose_fixed_negative_parts(record);
  return record;
}

// The potentiometer is given, as no table is read here.
inline qn::DesignRecord designed_adjustable(float vout, float iload, float r2_chosen) {
  qn::DesignRecord record;
  record.output_voltage = vout;
  record.load_current = iload;
  qn::compute_adjustable_values(record);
  record.r2_chosen = r2_chosen;
  return record;
}
