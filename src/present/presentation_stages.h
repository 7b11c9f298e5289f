#pragma once
#include <string>

#include "present/design_context.h"

namespace qn {

// The schematic stages: graphics mode, the results frame, the parts panel and the drawing.
void draw_fixed_schematic(DesignContext& context);
void draw_adjustable_schematic(DesignContext& context);

// The parts lists, printed into the schematic's panel; each waits for Enter.
void print_parts_list_fixed(DesignContext& context);
void print_parts_list_adjustable(DesignContext& context);

}  // namespace qn
