#include "shell/parameter_entry.h"

namespace qn {
// PLACEHOLDER until the entry screens land.
void enter_positive_parameters(DesignContext&) {}
void enter_negative_parameters(DesignContext&) {}
void enter_adjustable_parameters(DesignContext&) {}
}  // namespace qn
