#pragma once
#include "design/design_record.h"

namespace qn {

// The calculations of the three designs, on the record alone: the parts,
// input range or voltage and R2 from output_voltage and load_current. The
// adjustable one leaves r2_chosen to the potentiometer table.
void choose_fixed_positive_parts(DesignRecord& record);
void choose_fixed_negative_parts(DesignRecord& record);
void compute_adjustable_values(DesignRecord& record);

}  // namespace qn
