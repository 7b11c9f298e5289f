#pragma once
#include "present/design_context.h"

namespace qn {

// The calculation stages of the three designs: the computing notice, then,
// unless the design was given up, the design layer's calculation.
void select_fixed_positive(DesignContext& context);
void select_fixed_negative(DesignContext& context);
void compute_adjustable(DesignContext& context);

// The first value of the potentiometer table above r2_exact, into r2_chosen;
// a notice and the way back to the menu when the table gives none, and the
// end of the program when its directory is not there.
void find_potentiometer(DesignContext& context);

}  // namespace qn
