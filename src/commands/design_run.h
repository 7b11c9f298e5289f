#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/expected.h"
#include "commands/design_request.h"
#include "design/design_checks.h"
#include "design/design_record.h"
#include "design/potentiometer_lookup.h"
#include "design/potentiometer_table.h"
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

// How the adjustable design searches the potentiometer table for the first
// value above R2. Unset, the file is opened and searched each time; a sweep
// of many designs searches it once for each R2 instead.
using PotentiometerSearch = std::function<TableSearch(const std::filesystem::path& table, float r2_exact)>;

// The interactive program's calculation on the request's voltage and
// current, the potentiometer table read as the request says (never created
// or changed), then the checks. Its failure is 1 (path not found), 6 (table
// unusable) or 2 (a part the design cannot take), with one line.
Expected<DesignOutcome> run_design(const DesignRequest& request, const PotentiometerSearch& search = {});

// Where the request's potentiometer table lies, or the failure for want of
// it (drive C: without its directory, or the directory without the table).
Expected<std::filesystem::path> potentiometer_table_file(const DesignRequest& request);

// The status a command ends with for a trouble of the potentiometer table:
// 1 for path_not_found, else 6.
int potentiometer_trouble_status(PotentiometerTrouble trouble);

}  // namespace qn
