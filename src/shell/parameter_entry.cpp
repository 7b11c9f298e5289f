/*
 * Runs the entry screens of the three designs through one shared routine, run_entry_screen, which
 * is driven by constant tables. An EntryScreen ties together a title, two prompt blocks and the
 * rule that accepts each value. The routine draws the frame and the title, then has read_parameter
 * fill the voltage and the current of the design record in that order. The result tells the
 * calculation stage whether to go on.
 */
#include "shell/parameter_entry.h"

#include <array>

#include "design/parameter_rules.h"
#include "present/screen_texts.h"
#include "screen/screen_layout.h"
#include "shell/read_parameter.h"

namespace qn {
namespace {

// The help line is ended on row 25, which scrolls everything above it up one
// row: the banner drawn on row 2 stands on row 1. The title comes after the scroll.
const std::array entry_frame = {
    clear_in(black_on_cyan),
    line_at(white_on_blue, 2, 1, std::string(entry_banner)),
    line_at(white_on_blue, 25, 1, padded(7, "Provide the required parameters then <ENTER>;     <M> for MAIN MENU", 80)),
};

// A title has the column and width of the prompt blocks under it, so that row 5 and rows 6 to 12
// form one panel: columns 21 to 59 here, 16 to 62 for the adjustable design.
const LayoutStep positive_title = line_at(white_on_blue, 5, 21, padded(10, "POSITIVE REGULATION", 39));
const LayoutStep negative_title = line_at(white_on_blue, 5, 21, padded(10, "NEGITIVE REGULATION", 39));
const LayoutStep adjustable_title = line_at(white_on_blue, 5, 16, padded(10, "VARIABLE POSITIVE REGULATION", 47));

constexpr std::array<PromptRow, 4> positive_voltage_rows{{
    {6, ""},
    {7, " Regulated output voltage="},
    {8, " (Select 5, 9, 12, 15, or 24 volts.)"},
    {9, ""},
}};
// The limit in this text is only shown. The check is the rule named in the EntryScreen, so the two
// must change together.
constexpr std::array<PromptRow, 3> positive_current_rows{{
    {10, " Maximum expected load current="},
    {11, " (11 amps maximum for these designs.)"},
    {12, ""},
}};
constexpr std::array<PromptRow, 4> negative_voltage_rows{{
    {6, ""},
    {7, " Regulated output voltage="},
    {8, " (Select -5, -9, -12, -15, or -24)"},
    {9, ""},
}};
constexpr std::array<PromptRow, 3> negative_current_rows{{
    {10, " Maximum expected load current="},
    {11, " (16 amps maximum for these designs.)"},
    {12, ""},
}};
// The hint on row 8 is 44 characters long. A block 39 wide would cut it, since draw_block resizes
// each text to the width; this design's blocks are 47 wide.
constexpr std::array<PromptRow, 4> adjustable_voltage_rows{{
    {6, ""},
    {7, " Regulated output voltage="},
    {8, " (Can't be less then 1.2 or greater then 37)"},
    {9, ""},
}};
constexpr std::array<PromptRow, 3> adjustable_current_rows{{
    {10, " Maximum expected load current(in amps)="},
    {11, " (11 amps is the maximum for these designs.)"},
    {12, ""},
}};

// column, width, rows, field row, field column, field blanks
constexpr PromptBlock positive_voltage{21, 39, positive_voltage_rows, 7, 48, 4};
// A field starts one blank column after its prompt's equals sign. Here the prompt's 31 characters
// from column 21 end at column 51, so the field starts at 53. A reworded prompt or a moved block
// needs a new field column.
constexpr PromptBlock positive_current{21, 39, positive_current_rows, 10, 53, 6};
// The blanks set how much blue is painted, here columns 48 to 53. They do not limit the length of
// the entry, as line_input is given no width.
constexpr PromptBlock negative_voltage{21, 39, negative_voltage_rows, 7, 48, 6};
constexpr PromptBlock negative_current{21, 39, negative_current_rows, 10, 53, 6};
constexpr PromptBlock adjustable_voltage{16, 47, adjustable_voltage_rows, 7, 43, 5};
constexpr PromptBlock adjustable_current{16, 47, adjustable_current_rows, 10, 57, 5};

// One design's screen, its members in the order they are used. The references point at the
// constants above, which last as long as the program.
struct EntryScreen {
  const LayoutStep& title;
  const PromptBlock& voltage;
  AcceptanceRule voltage_accepted;
  const PromptBlock& current;
  AcceptanceRule current_accepted;
};

const EntryScreen positive_screen{positive_title, positive_voltage, positive_voltage_accepted, positive_current,
                                  current_up_to_11_accepted};
const EntryScreen negative_screen{negative_title, negative_voltage, negative_voltage_accepted, negative_current,
                                  current_up_to_16_accepted};
const EntryScreen adjustable_screen{adjustable_title, adjustable_voltage, adjustable_voltage_accepted,
                                    adjustable_current, current_up_to_11_accepted};

// Values go straight into the record, even rejected ones, so after menu_return it may hold a
// voltage without a current. Callers must go by the result, not by the fields.
DesignProgress run_entry_screen(DesignContext& context, const EntryScreen& screen) {
  draw_layout(context.screen, entry_frame);
  draw_layout(context.screen, std::span(&screen.title, 1));
  DesignRecord& record = context.record;
  if (read_parameter(context.screen, screen.voltage, record.output_voltage, screen.voltage_accepted) ==
      ParameterResult::menu_return) {
    return DesignProgress::menu_return;
  }
  // Reached only with an accepted voltage. An M here gives up the whole design and does not lead
  // back to the voltage prompt.
  if (read_parameter(context.screen, screen.current, record.load_current, screen.current_accepted) ==
      ParameterResult::menu_return) {
    return DesignProgress::menu_return;
  }
  return DesignProgress::going_on;
}

}  // namespace

DesignProgress enter_positive_parameters(DesignContext& context) { return run_entry_screen(context, positive_screen); }
DesignProgress enter_negative_parameters(DesignContext& context) { return run_entry_screen(context, negative_screen); }
DesignProgress enter_adjustable_parameters(DesignContext& context) {
  return run_entry_screen(context, adjustable_screen);
}

}  // namespace qn
