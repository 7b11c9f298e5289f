/*
 * Sums up a finished design in one line: the overall verdict, the first check that accounts for
 * it, and the command that names the same design. The model is built from the record with default
 * assumptions, and the checks run on that model.
 */
#include "shell/result_verdict.h"

#include <exception>

#include "design/design_checks.h"
#include "design/design_model.h"
#include "design/shortest_decimal.h"

namespace qn {
namespace {

// A summary's first clause: its figure, before what to do about it.
std::string first_clause(const std::string& summary) {
  // Without a colon or semicolon the search gives npos, and substr then keeps the whole summary.
  const std::size_t end = summary.find_first_of(":;");
  return summary.substr(0, end);
}

}  // namespace

std::string result_verdict_line(const DesignRecord& record) {
  try {
    const Assumptions assumptions;
    const DesignModel model = model_design(record, assumptions);
    const std::vector<CheckResult> checks = check_design(model, record, assumptions);
    const CheckStatus verdict = overall_verdict(checks);
    std::string line = "checks: " + std::string(check_status_name(verdict));
    for (const CheckResult& check : checks) {
      // The first check as bad as the verdict is named. A pass names none, since every passing
      // check would match.
      if (check.status == verdict && verdict != CheckStatus::pass) {
        line += " \u2014 " + std::string(check_id_name(check.id)) + ": " + first_clause(check.summary);
        break;
      }
    }
    return line + " (quarnelis design " + design_kind_name(record.kind) + " --vout " +
           shortest_decimal(record.output_voltage) + " --iload " + shortest_decimal(record.load_current) + ")";
  } catch (const std::exception&) {
    // run_program hands this line to describe, so an exception becomes an empty text and the
    // result screen is still drawn.
    return {};
  }
}

}  // namespace qn
