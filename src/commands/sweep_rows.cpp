/*
 * Turns the outcome of one design in a sweep into one line of text, either a CSV line or a JSON
 * object. Both CSV row builders go through csv_line, which quotes the fields and ends the line, so
 * a refused design fills the same eleven columns as a solved one and the header. The JSON row
 * reuses the design command's report and joins its lines, while a refused design gets a small
 * object of its own. Nothing is kept between calls, so a caller may write rows in any order after
 * the header.
 */
#include "commands/sweep_rows.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "commands/design_report.h"
#include "commands/json_numbers.h"
#include "design/shortest_decimal.h"

namespace qn {
namespace {

std::string general(double value, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}

// The comma is left out while the line is still empty, so the first field must not be empty. The
// callers here lead with the design kind or its heading. Later fields may be empty and still keep
// their column.
std::string csv_line(std::initializer_list<std::string_view> fields) {
  std::string line;
  for (const std::string_view field : fields) {
    if (!line.empty()) line += ',';
    line += csv_field(field);
  }
  return line + "\n";
}

const CheckResult* check_of(const DesignOutcome& outcome, CheckId id) {
  for (const CheckResult& check : outcome.checks) {
    if (check.id == id) return &check;
  }
  return nullptr;
}

// A missing check and a missing figure both give no value, so a caller can pass the result of
// check_of straight in.
std::optional<double> figure_of(const CheckResult* check, std::string_view key) {
  if (!check) return std::nullopt;
  for (const CheckFigure& figure : check->figures) {
    if (figure.key == key) return figure.number();
  }
  return std::nullopt;
}

}  // namespace

std::optional<CheckId> deciding_check(const DesignOutcome& outcome) {
  // A pass has no deciding check, and info results are passed over because their status never
  // equals fail or warn.
  if (outcome.verdict != CheckStatus::fail && outcome.verdict != CheckStatus::warn) return std::nullopt;
  for (const CheckResult& check : outcome.checks) {
    if (check.status == outcome.verdict) return check.id;
  }
  return std::nullopt;
}

std::string csv_field(std::string_view text) {
  const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quoted) return std::string(text);
  std::string field = "\"";
  for (const char c : text) {
    // A quote is written twice inside a quoted field: 5" case becomes "5"" case".
    if (c == '"') field += '"';
    field += c;
  }
  return field + "\"";
}

std::string sweep_csv_header() {
  return csv_line({"kind", "vout", "iload", "parts", "transformer", "reservoir", "verdict", "first_check",
                   "regulator_w", "heatsink_c_per_w", "refused"});
}

std::string sweep_csv_row(const DesignRequest& request, const DesignOutcome& outcome) {
  const DesignRecord& record = outcome.record;
  const SupplyDesign& supply = outcome.model.supply;
  std::string parts = record.regulator_part;
  if (record.pass_transistor) parts += " + " + record.transistor_part;
  const std::string transformer =
      general(supply.transformer.secondary_v, 6) + " V " + general(supply.transformer.va, 6) + " VA";
  std::string reservoir = general(supply.reservoir.nominal_uf, 6) + " \u00b5F";
  if (supply.reservoir.voltage_rating_v) reservoir += " " + general(*supply.reservoir.voltage_rating_v, 6) + " V";
  // The pass transistor's heat check has a figure under the same key, so the search is held to the
  // regulator's check. The cell stays empty when the regulator needs no heatsink or its case takes
  // none.
  const std::optional<double> sink = figure_of(check_of(outcome, CheckId::regulator_heat), "heatsink_c_per_w");
  const std::optional<CheckId> deciding = deciding_check(outcome);
  return csv_line({design_kind_name(request.kind), shortest_decimal(record.output_voltage),
                   shortest_decimal(record.load_current), parts, transformer, reservoir,
                   check_status_name(outcome.verdict), deciding ? check_id_name(*deciding) : std::string_view(),
                   general(outcome.model.regulator_w, 4), sink ? general(*sink, 4) : std::string(), ""});
}

// The empty strings hold the places of the columns a refused design cannot fill, so the reason
// lands under the last heading. A new column needs a place here, in the header and in
// sweep_csv_row.
std::string sweep_csv_refused(DesignKind kind, float vout, float iload, std::string_view reason) {
  return csv_line({design_kind_name(kind), shortest_decimal(vout), shortest_decimal(iload), "", "", "", "refused", "",
                   "", "", reason});
}

std::string sweep_json_row(const DesignRequest& request, const DesignOutcome& outcome) {
  // The design command's own report with its line ends and indents taken out:
  // a line end stands only between tokens, as a string writes any in it as \n.
  const std::string report = design_report_json(request, outcome);
  std::string line;
  line.reserve(report.size());
  for (std::size_t i = 0; i < report.size(); ++i) {
    // Only blanks that directly follow a line end are dropped, so blanks inside strings and after
    // colons stay.
    if (report[i] != '\n') {
      line += report[i];
      continue;
    }
    while (i + 1 < report.size() && report[i + 1] == ' ') ++i;
  }
  return line + "\n";
}

std::string sweep_json_refused(DesignKind kind, float vout, float iload, std::string_view reason) {
  nlohmann::ordered_json row;
  row["format_version"] = report_format_version;
  row["design"] = design_kind_name(kind);
  row["vout"] = shortest_single(vout);
  row["iload"] = shortest_single(iload);
  row["refused"] = std::string(reason);
  // An indent of -1 keeps the object on one line, and the replace handler turns bytes that are not
  // UTF-8 into U+FFFD instead of throwing.
  return row.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace qn
