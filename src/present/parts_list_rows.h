#pragma once
#include <optional>
#include <string>
#include <vector>

#include "design/design_record.h"

namespace qn {

// One row of a parts list as the result screen shows it, without the blanks
// around it: "IC1" and "7812", "R2" and "2 K\xea" (code page 437, 234 being the ohm sign).
struct PartsListRow {
  std::string label;
  std::string value;
};

// A fixed design's input range as its parts list writes it: "15 to 18vdc",
// "-9 to -12vdc"; empty when the record has none.
std::string input_range_text(const std::optional<InputRange>& range);

// The rows of the record's design's parts list, top to bottom, for a design
// that was not abandoned.
std::vector<PartsListRow> parts_list_rows(const DesignRecord& record);

}  // namespace qn
