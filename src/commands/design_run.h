#pragma once
#include <optional>
#include <string>
#include <vector>

#include "commands/design_request.h"
#include "design/design_checks.h"
#include "design/design_record.h"
#include "design/stage_search.h"
#include "netlist/design_simulation.h"

namespace qn {

// A design made from the command line and checked.
struct DesignOutcome {
  DesignRecord record;
  DesignModel model;
  std::vector<CheckResult> checks;
  CheckStatus verdict = CheckStatus::pass;
  // With --simulate, once the simulator has run: its figures, and what in
  // them fails the design (which makes the verdict fail).
  std::optional<DesignSimulation> simulation;
  std::vector<std::string> simulation_failures;
  // With --suggest: the stages of the part table that work, best first.
  std::optional<StageSearch> suggestions;
};

struct DesignRun {
  std::optional<DesignOutcome> outcome;
  int status = 0;       // when there is no outcome: 1 (path not found) or 6 (table unusable)
  std::string message;  // one line, when there is no outcome
};

// The interactive program's calculation on the request's voltage and
// current, the potentiometer table read as the request says (never created
// or changed), then the checks.
DesignRun run_design(const DesignRequest& request);

}  // namespace qn
