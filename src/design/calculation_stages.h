#pragma once
#include "design/design_context.h"

namespace qn {

// The notice that opens every calculation stage.
void show_computing_notice(DesignContext& context);

// The calculation stages of the three designs: the notice, then, unless the
// design was abandoned, the calculation below.
void select_fixed_positive(DesignContext& context);
void select_fixed_negative(DesignContext& context);
void compute_adjustable(DesignContext& context);

// The calculations themselves, on the record alone: the parts, input range or
// voltage and R2 from output_voltage and load_current. The adjustable one
// leaves r2_chosen to the table search.
void choose_fixed_positive_parts(DesignRecord& record);
void choose_fixed_negative_parts(DesignRecord& record);
void compute_adjustable_values(DesignRecord& record);

// The first value of the potentiometer table above r2_exact, into r2_chosen.
void find_potentiometer(DesignContext& context);

}  // namespace qn
