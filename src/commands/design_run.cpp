/*
 * Turns a checked request into a finished design in which each step feeds the next. run_design
 * fills a record with the parts for the requested kind, runs the stage search if asked, applies
 * the parts the user named, then derives the model, the checks and the verdict from the result. An
 * adjustable design also needs the potentiometer table: its file is found, searched for R2, and
 * the value stored in the record. A failure returns at once with an exit status and a message, so
 * a half-made outcome never reaches the caller.
 */
#include "commands/design_run.h"

#include "commands/command_status.h"
#include "design/calculations.h"
#include "design/part_choice.h"
#include "design/potentiometer_lookup.h"
#include "design/stage_search.h"
#include "screen/format_single.h"

namespace qn {
namespace {

// Drops a single leading space from format_single's text so that the number sits cleanly inside a
// message.
std::string trimmed_number(float value) {
  std::string text = format_single(value);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

}  // namespace

// The switch has no default; the table troubles break out to the shared return below it.
int potentiometer_trouble_status(PotentiometerTrouble trouble) {
  switch (trouble) {
    case PotentiometerTrouble::none: return exit_status::ok;
    case PotentiometerTrouble::path_not_found: return exit_status::path_not_found;
    case PotentiometerTrouble::missing_table:
    case PotentiometerTrouble::unreadable:
    case PotentiometerTrouble::empty:
    case PotentiometerTrouble::no_value_above_r2: break;
  }
  return exit_status::table_unusable;
}

Expected<std::filesystem::path> potentiometer_table_file(const DesignRequest& request) {
  // A table named in the request is returned unchecked here; trouble with it shows up only when it
  // is searched.
  if (request.pot_table) return *request.pot_table;
  const PotentiometerTablePlace place = locate_potentiometer_table(request.drive_c);
  const PotentiometerTrouble trouble = place_trouble(place, MissingTable::refuse);
  if (trouble == PotentiometerTrouble::none) return place.path;
  return Failure{potentiometer_trouble_status(trouble), potentiometer_trouble_message(trouble, request.drive_c, place)};
}

namespace {

// r2_chosen from the table, or why there is none.
Expected<void> choose_potentiometer(const DesignRequest& request, DesignRecord& record,
                                    const PotentiometerSearch& searcher) {
  Expected<std::filesystem::path> file = potentiometer_table_file(request);
  if (!file) return std::move(file).failure();
  // The message function wants a place, so one is built by hand around the file already settled
  // on, whether named or located.
  PotentiometerTablePlace place;
  place.status = PotentiometerTablePlace::Status::found;
  place.path = *file;
  const TableSearch search =
      searcher ? searcher(place.path, record.r2_exact) : search_potentiometer_table(place.path, false, record.r2_exact);
  const PotentiometerTrouble trouble = search_trouble(search);
  if (trouble == PotentiometerTrouble::none) {
    record.r2_chosen = search.value;
    return {};
  }
  // An unreadable table is explained by the search's own problem text, the other troubles by the
  // R2 that was looked for.
  const std::string detail =
      trouble == PotentiometerTrouble::unreadable ? search.problem : trimmed_number(record.r2_exact);
  return Failure{potentiometer_trouble_status(trouble),
                 potentiometer_trouble_message(trouble, request.drive_c, place, detail)};
}

}  // namespace

Expected<DesignOutcome> run_design(const DesignRequest& request, const PotentiometerSearch& search) {
  DesignOutcome outcome;
  DesignRecord& record = outcome.record;
  record.output_voltage = request.vout;
  record.load_current = request.iload;
  switch (request.kind) {
    case DesignKind::positive: choose_fixed_positive_parts(record); break;
    case DesignKind::negative: choose_fixed_negative_parts(record); break;
    case DesignKind::adjustable:
      // Must come before the potentiometer is chosen, which searches for record.r2_exact.
      compute_adjustable_values(record);
      if (Expected<void> chosen = choose_potentiometer(request, record, search); !chosen) return chosen.failure();
      break;
  }
  if (request.suggest > 0) {
    // The search starts from the tables' design, before any part the user named.
    outcome.suggestions = search_stages(record, request.assumptions, request.supply, request.suggest);
  }
  // A copy, because the request is const; the model below is made from this one, after the part
  // choice has had it.
  SupplyOptions supply = request.supply;
  // The request's parts were refused already if they could not serve; a
  // sense resistor can still be refused here, where the tables leave no pass transistor.
  if (std::string problem = apply_part_choice(request.parts, record, supply); !problem.empty()) {
    return Failure{exit_status::usage, std::move(problem)};
  }
  outcome.model = model_design(record, request.assumptions, supply);
  outcome.checks = check_design(outcome.model, record, request.assumptions);
  outcome.verdict = overall_verdict(outcome.checks);
  return outcome;
}

}  // namespace qn
