#pragma once

namespace qn {

// How far a design got: on to its result, or given up for the menu (M typed
// at a prompt, or no potentiometer value to draw with). The entry screen
// says it, the calculation stage is told it and may give up too, and the
// schematic and the parts list are drawn only for a design that went on.
enum class DesignProgress { going_on, menu_return };

}  // namespace qn
