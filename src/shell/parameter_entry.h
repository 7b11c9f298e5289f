#pragma once
#include "present/design_context.h"

namespace qn {

// The entry screens of the three designs: output voltage, then load current,
// each validated; M as the first character goes back to the menu.
void enter_positive_parameters(DesignContext& context);
void enter_negative_parameters(DesignContext& context);
void enter_adjustable_parameters(DesignContext& context);

}  // namespace qn
