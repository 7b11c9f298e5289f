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

using EntryStage = DesignProgress (*)(DesignContext&);
using CalculationStage = DesignProgress (*)(DesignContext&, DesignProgress);
using ResultStage = void (*)(DesignContext&);

// The four stages of each design in this order: the calculation always runs
// (its notice shows even for a design given up at its entry screen), the
// schematic and the parts list only for a design that went on.
struct DesignStages {
  EntryStage entry;
  CalculationStage calculation;
  ResultStage schematic;
  ResultStage parts_list;
};

constexpr DesignStages fixed_positive{enter_positive_parameters, select_fixed_positive, draw_fixed_schematic,
                                      print_parts_list_fixed};
constexpr DesignStages fixed_negative{enter_negative_parameters, select_fixed_negative, draw_fixed_schematic,
                                      print_parts_list_fixed};
constexpr DesignStages adjustable{enter_adjustable_parameters, compute_adjustable, draw_adjustable_schematic,
                                  print_parts_list_adjustable};

void run_design(DesignContext& context, const DesignStages& stages) {
  const DesignProgress entry = stages.entry(context);
  if (stages.calculation(context, entry) == DesignProgress::menu_return) return;
  // The checks' verdict goes beside the result while it is shown, never onto it.
  context.screen.describe(result_verdict_line(context.record));
  stages.schematic(context);
  stages.parts_list(context);
  context.screen.describe("");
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
