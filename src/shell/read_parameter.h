#pragma once
#include <span>
#include <string_view>

#include "screen/screen.h"

namespace qn {

// One row of a prompt block; an empty text is a row of blanks.
struct PromptRow {
  int row;
  std::string_view text;
};

// A prompt block: rows of black on light grey, each padded to the block's
// width, then a white-on-blue entry field. The entry is read one column to
// the right of the field's first column, so the typed text starts inside it.
struct PromptBlock {
  int column;
  int width;
  std::span<const PromptRow> rows;
  int field_row;
  int field_column;
  int field_blanks;
};

using AcceptanceRule = bool (*)(float value);

enum class ParameterResult { accepted, menu_return };

// Draws the block and reads entries until one is accepted or begins with M
// (either case). Every entry that is not M is stored into `field` before it
// is checked, so a rejected value stays there until the next entry; a
// rejection sounds the tone and draws the block afresh.
ParameterResult read_parameter(Screen& screen, const PromptBlock& block, float& field, AcceptanceRule accepts);

}  // namespace qn
