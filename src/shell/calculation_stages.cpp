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
void show_table_trouble(Screen& screen, const PotentiometerLookup& lookup, float r2_exact) {
  const std::string table = potentiometer_table_dos_path;
  if (lookup.trouble == PotentiometerTrouble::unreadable) {
    show_no_value_notice(screen, table + " cannot be read:", lookup.search.problem + ".");
  } else if (lookup.trouble == PotentiometerTrouble::empty) {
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
                   potentiometer_trouble_message(PotentiometerTrouble::path_not_found, context.drive_c, place)};
}

}  // namespace

DesignProgress select_fixed_positive(DesignContext& context, DesignProgress entry) {
  show_computing_notice(context.screen);
  if (entry == DesignProgress::going_on) choose_fixed_positive_parts(context.record);
  return entry;
}

DesignProgress select_fixed_negative(DesignContext& context, DesignProgress entry) {
  show_computing_notice(context.screen);
  if (entry == DesignProgress::going_on) choose_fixed_negative_parts(context.record);
  return entry;
}

DesignProgress compute_adjustable(DesignContext& context, DesignProgress entry) {
  show_computing_notice(context.screen);
  if (entry == DesignProgress::menu_return) return entry;
  compute_adjustable_values(context.record);
  return find_potentiometer(context);
}

DesignProgress find_potentiometer(DesignContext& context) {
  DesignRecord& record = context.record;
  // A search of a huge table can take long: Break typed meanwhile stops it, as at an entry.
  const PotentiometerLookup lookup = look_up_potentiometer(context.drive_c, record.r2_exact, MissingTable::create,
                                                           [&] { context.screen.check_break(); });
  if (lookup.trouble == PotentiometerTrouble::path_not_found) stop_path_not_found(context, lookup.place);
  if (lookup.trouble == PotentiometerTrouble::none) {
    record.r2_chosen = lookup.search.value;
    return DesignProgress::going_on;
  }
  show_table_trouble(context.screen, lookup, record.r2_exact);
  // Nothing to draw without a value: the schematic and parts list skip, and the menu comes back.
  return DesignProgress::menu_return;
}

}  // namespace qn
