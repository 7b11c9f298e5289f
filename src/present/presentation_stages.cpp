#include "present/presentation_stages.h"

namespace qn {
// PLACEHOLDER until the presentation lands.
void draw_fixed_schematic(DesignContext&) {}
void draw_adjustable_schematic(DesignContext&) {}
void print_parts_list_fixed(DesignContext&) {}
void print_parts_list_adjustable(DesignContext&) {}
}  // namespace qn
