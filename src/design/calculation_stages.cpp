#include "design/calculation_stages.h"

namespace qn {
// PLACEHOLDER until the calculations land.
void show_computing_notice(DesignContext&) {}
void select_fixed_positive(DesignContext&) {}
void select_fixed_negative(DesignContext&) {}
void compute_adjustable(DesignContext&) {}
void find_potentiometer(DesignContext&) {}
}  // namespace qn
