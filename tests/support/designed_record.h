#pragma once
#include "design/calculations.h"
#include "design/design_kind.h"
#include "design/design_record.h"

namespace qn::testing {

// A record as the program's own calculation makes it for a voltage and a
// current; for the adjustable design the potentiometer is given, as no
// table is read.
inline DesignRecord designed_record(DesignKind kind, float vout, float iload, float r2_chosen = 10000) {
  DesignRecord record;
  record.output_voltage = vout;
  record.load_current = iload;
  if (kind == DesignKind::positive) choose_fixed_positive_parts(record);
  if (kind == DesignKind::negative) choose_fixed_negative_parts(record);
  if (kind == DesignKind::adjustable) {
    compute_adjustable_values(record);
    record.r2_chosen = r2_chosen;
  }
  return record;
}

}  // namespace qn::testing
