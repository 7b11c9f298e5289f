#pragma once
#include <string>
#include <vector>

#include "design/design_checks.h"
#include "design/design_model.h"
#include "design/part_choice.h"

namespace qn {

// A stage of parts from the table that no check fails, with the supply
// designed for it.
struct StageSuggestion {
  PartChoice parts;
  DesignRecord record;
  DesignModel model;
  std::vector<CheckResult> checks;
  double heat_w = 0;  // in the regulator and Q1 at high mains
  int part_count = 0;
  CheckStatus verdict = CheckStatus::pass;
};

struct StageSearch {
  std::vector<StageSuggestion> best;  // the best first, at most as many as asked for
  int candidates = 0;                 // stages tried
  // When no stage passes every check: the checks that stop every stage
  // tried, and what the closest says, in one sentence.
  std::string why_none;
};

// Searches the part table for stages that work: every regulator that serves
// the design, with no pass transistor or each one of its polarity (only where
// the load turns one on), and each bridge, the supply designed for each.
// Stages that pass every check come first, then those that only warn; each
// group ranked by the least heat at high mains (heats within 5 % or 0.1 W
// count as one), then the fewest parts, then the smaller transformer.
// `record` is the design as the calculation made it (its kind, voltage,
// current and, for the adjustable design, R2 and the potentiometer).
StageSearch search_stages(const DesignRecord& record, const Assumptions& assumptions, const SupplyOptions& supply,
                          int count);

}  // namespace qn
