#include "shell/run_program.h"

#include "present/presentation_stages.h"
#include "screen/parse_number.h"
#include "screen/program_end.h"
#include "shell/calculation_stages.h"
#include "shell/menu_screens.h"
#include "shell/notices.h"
#include "shell/parameter_entry.h"
#include "shell/result_verdict.h"

namespace qn {
namespace {

using Stage = void (*)(DesignContext&);

// The four stages of each design, always all run in this order: a stage after
// the entry screen tests menu_return itself and skips its work.
struct DesignStages {
  Stage entry;
  Stage calculation;
  Stage schematic;
  Stage parts_list;
};

constexpr DesignStages fixed_positive{enter_positive_parameters, select_fixed_positive, draw_fixed_schematic,
                                      print_parts_list_fixed};
constexpr DesignStages fixed_negative{enter_negative_parameters, select_fixed_negative, draw_fixed_schematic,
                                      print_parts_list_fixed};
constexpr DesignStages adjustable{enter_adjustable_parameters, compute_adjustable, draw_adjustable_schematic,
                                  print_parts_list_adjustable};

void run_design(DesignContext& context, const DesignStages& stages) {
  stages.entry(context);
  stages.calculation(context);
  // The checks' verdict goes beside the result while it is shown, never onto it.
  const bool drawn = !context.record.menu_return_requested();
  if (drawn) context.screen.describe(result_verdict_line(context.record));
  stages.schematic(context);
  stages.parts_list(context);
  if (drawn) context.screen.describe("");
}

}  // namespace

void reset_program_state(DesignRecord& record, std::string& selection) {
  record.reset();
  selection.clear();
}

void run_program(DesignContext& context) {
  show_title_screen(context.screen);
  std::string selection;
  for (;;) {
    reset_program_state(context.record, selection);
    show_main_menu(context.screen, selection);
    const double number = parse_number(selection);
    if (number == 1.0) {
      run_design(context, fixed_positive);
    } else if (number == 2.0) {
      run_design(context, fixed_negative);
    } else if (number == 3.0) {
      run_design(context, adjustable);
    } else if (number == 4.0) {
      context.screen.clear_screen();  // white on blue, as the menu left the colours
      throw ProgramEnd{exit_status::ok};
    } else {
      show_bad_selection_notice(context.screen);
    }
  }
}

}  // namespace qn
