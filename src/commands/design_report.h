#pragma once
#include <string>

#include "commands/design_request.h"
#include "commands/design_run.h"

namespace qn {

// How a report for a person is set: status words in colour, and the check
// summaries wrapped to a width (0: one line each, for a file or a pipe).
struct TextStyle {
  bool colour = false;
  int columns = 0;
};

// The parts list and the checks for a person, aligned.
std::string design_report_text(const DesignRequest& request, const DesignOutcome& outcome, TextStyle style);

// The same as one JSON object, with a line end.
std::string design_report_json(const DesignRequest& request, const DesignOutcome& outcome);

}  // namespace qn
