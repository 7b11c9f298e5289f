#pragma once
#include <string>

#include "commands/design_request.h"
#include "commands/design_run.h"

namespace qn {

// The parts list and the checks for a person, aligned; status words coloured when `colour` is set.
std::string design_report_text(const DesignRequest& request, const DesignOutcome& outcome, bool colour);

// The same as one JSON object, with a line end.
std::string design_report_json(const DesignRequest& request, const DesignOutcome& outcome);

}  // namespace qn
