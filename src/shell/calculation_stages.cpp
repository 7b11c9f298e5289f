#include "shell/calculation_stages.h"

#include <string>

#include "design/calculations.h"
#include "design/potentiometer_lookup.h"
#include "screen/format_single.h"
#include "screen/program_end.h"
#include "shell/notices.h"

namespace qn {
namespace {

// The notice's two rows: the table and its trouble, then the detail.
void show_table_trouble(Screen& screen, const TableSearch& search, float r2_exact) {
  const std::string table = potentiometer_table_dos_path;
  if (search.outcome == TableSearch::Outcome::unreadable) {
    show_no_value_notice(screen, table + " cannot be read:", search.problem + ".");
  } else if (search.records == 0) {
    show_no_value_notice(screen, table + " is empty:", "it holds no potentiometer values.");
  } else {
    show_no_value_notice(screen, table + " holds no potentiometer value",
                         "above R2 =" + format_single(r2_exact) + " ohms.");
  }
}

// The program ends here rather than drawing a design without R2, and ends
// cleanly, so the terminal comes back.
[[noreturn]] void stop_path_not_found(DesignContext& context, const PotentiometerTablePlace& place) {
  Screen& screen = context.screen;
  if (screen.cursor_column() != 1) screen.print_text("", true);
  screen.print_text("Path not found", true);
  throw ProgramEnd{exit_status::path_not_found,
                   "Path not found: " + place.missing_directory + " (no such directory under " +
                       context.drive_c.string() + "; quarnelis table write VALUES.txt makes it with a table)"};
}

}  // namespace

void select_fixed_positive(DesignContext& context) {
  show_computing_notice(context.screen);
  if (!context.record.menu_return_requested()) choose_fixed_positive_parts(context.record);
}

void select_fixed_negative(DesignContext& context) {
  show_computing_notice(context.screen);
  if (!context.record.menu_return_requested()) choose_fixed_negative_parts(context.record);
}

void compute_adjustable(DesignContext& context) {
  show_computing_notice(context.screen);
  if (context.record.menu_return_requested()) return;
  compute_adjustable_values(context.record);
  find_potentiometer(context);
}

void find_potentiometer(DesignContext& context) {
  DesignRecord& record = context.record;
  // A search of a huge table can take long: Break typed meanwhile stops it, as at an entry.
  const PotentiometerLookup lookup =
      look_up_potentiometer(context.drive_c, record.r2_exact, [&] { context.screen.check_break(); });
  if (lookup.place.status == PotentiometerTablePlace::Status::path_not_found)
    stop_path_not_found(context, lookup.place);
  if (lookup.search.outcome == TableSearch::Outcome::found) {
    record.r2_chosen = lookup.search.value;
    return;
  }
  show_table_trouble(context.screen, lookup.search, record.r2_exact);
  // Nothing to draw without a value: the schematic and parts list skip, and the menu comes back.
  record.request_menu_return();
}

}  // namespace qn
