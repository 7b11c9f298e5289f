#pragma once
#include "design/design_context.h"

namespace qn {

// The notice that opens every calculation stage.
void show_computing_notice(DesignContext& context);

// The calculation stages of the three designs.
void select_fixed_positive(DesignContext& context);
void select_fixed_negative(DesignContext& context);
void compute_adjustable(DesignContext& context);

// The first value of the potentiometer table above r2_exact, into r2_chosen.
void find_potentiometer(DesignContext& context);

}  // namespace qn
