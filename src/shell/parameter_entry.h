#pragma once
#include "present/design_context.h"
#include "shell/design_progress.h"

namespace qn {

// The entry screens of the three designs: output voltage, then load current,
// each validated; M as the first character gives the design up for the menu.
DesignProgress enter_positive_parameters(DesignContext& context);
DesignProgress enter_negative_parameters(DesignContext& context);
DesignProgress enter_adjustable_parameters(DesignContext& context);

}  // namespace qn
