#pragma once
#include "present/design_context.h"
#include "shell/design_progress.h"

namespace qn {

// The calculation stages of the three designs: the computing notice, then,
// unless the design was given up at its entry screen, the design layer's
// calculation. Each says how far the design got.
DesignProgress select_fixed_positive(DesignContext& context, DesignProgress entry);
DesignProgress select_fixed_negative(DesignContext& context, DesignProgress entry);
DesignProgress compute_adjustable(DesignContext& context, DesignProgress entry);

// The first value of the potentiometer table above r2_exact, into r2_chosen;
// a notice and the way back to the menu when the table gives none, and the
// end of the program when its directory is not there.
DesignProgress find_potentiometer(DesignContext& context);

}  // namespace qn
