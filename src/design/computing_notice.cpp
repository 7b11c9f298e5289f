#include "design/calculation_stages.h"

namespace qn {

void show_computing_notice(DesignContext& context) {
  // Cleared in the colours the entry screen left in force: white on blue.
  context.screen.clear_screen();
  context.screen.set_cursor(12, 32);
  context.screen.print_text("COMPUTING VALUES", true);
}

}  // namespace qn
