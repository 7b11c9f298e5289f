#pragma once
#include <string>

#include "present/design_context.h"

namespace qn {

// The top of every pass: every field of the design record back to its
// initial value, and the menu entry emptied.
void reset_program_state(DesignRecord& record, std::string& selection);

// The whole run: the title screen, then the main loop until selection 4 or a
// break. Ends by throwing ProgramEnd with the exit status.
[[noreturn]] void run_program(DesignContext& context);

}  // namespace qn
