/*
 * Asks for one number until the entry passes the caller's rule or asks for the menu. Each try
 * draws the block, reads a line, tests it for M, then converts, stores and checks it.
 */
#include "shell/read_parameter.h"

#include <string>

#include "design/nearest_single.h"
#include "screen/parse_number.h"

namespace qn {
namespace {

void draw_block(Screen& screen, const PromptBlock& block) {
  screen.set_color(0, 7);
  for (const PromptRow& row : block.rows) {
    std::string text(row.text);
    text.resize(static_cast<std::size_t>(block.width), ' ');
    screen.set_cursor(row.row, block.column);
    screen.print_text(text, true);
  }
  // The field's colours stay in force: the entry echoes white on blue.
  screen.set_color(15, 1);
  // Drawn after the rows, because the field lies on one of them.
  screen.set_cursor(block.field_row, block.field_column);
  screen.print_text(repeat_char(block.field_blanks, ' '), true);
}

// Just the first character counts, so "menu" also goes back. The empty test must come first, as
// front() needs a character.
bool asks_for_menu(const std::string& entry) {
  const std::string upper = to_upper(entry);
  return !upper.empty() && upper.front() == 'M';
}

}  // namespace

ParameterResult read_parameter(Screen& screen, const PromptBlock& block, float& field, AcceptanceRule accepts) {
  for (;;) {
    draw_block(screen, block);
    screen.set_cursor(block.field_row, block.field_column + 1);
    const std::string entry = screen.line_input("");
    // Tested before the conversion, so an M leaves the field as it was.
    if (asks_for_menu(entry)) return ParameterResult::menu_return;
    field = nearest_single(parse_number(entry));
    if (accepts(field)) return ParameterResult::accepted;
    screen.beep();
  }
}

}  // namespace qn
