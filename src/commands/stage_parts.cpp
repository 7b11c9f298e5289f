/*
 * Adds two-transistor wording to a stage's report: an extra parts row, a note on the picture and a
 * phrase naming the transistors, chosen by transistor_count and otherwise left at the plain form.
 */
#include "commands/stage_parts.h"

#include <cstdio>

namespace qn {

std::vector<PartsListRow> stage_parts_rows(const DesignRecord& record, const DesignModel& model) {
  std::vector<PartsListRow> rows = parts_list_rows(record);
  if (model.transistor_count == 2) {
    const std::optional<double> rating = resistor_rating_w(model.emitter_w);
    char value[80];
    if (rating) {
      std::snprintf(value, sizeof value, "%g\xea %g W in each emitter", model.emitter_ohm, *rating);
    } else {
      // Without a rating from resistor_rating_w the row still gives the resistance. The byte \xea
      // is the ohm sign in code page 437, so this text is not UTF-8.
      std::snprintf(value, sizeof value, "%g\xea in each emitter", model.emitter_ohm);
    }
    rows.push_back({"RE", value});
  }
  return rows;
}

std::string picture_leaves_out(const DesignRecord& record, const DesignModel& model) {
  if (model.transistor_count != 2) return {};
  // Relies on model.transistor being set whenever the count is 2.
  return "the picture draws the two " + std::string(model.transistor->part) + "s in parallel as one Q1 (" +
         record.transistor_part + " in its parts list), without their emitter resistors";
}

std::string transistors_words(const DesignModel& model) {
  if (!model.transistor) return {};
  const std::string part(model.transistor->part);
  return model.transistor_count == 2 ? "two " + part + "s in parallel" : part;
}

}  // namespace qn
