#include "commands/design_report.h"

#include <nlohmann/json.hpp>

#include "commands/json_numbers.h"
#include "present/parts_list_rows.h"
#include "screen/cp437.h"
#include "screen/format_single.h"

namespace qn {
namespace {

const char* design_title(DesignKind kind) {
  switch (kind) {
    case DesignKind::positive: return "Fixed positive regulator";
    case DesignKind::negative: return "Fixed negative regulator";
    case DesignKind::adjustable: return "Adjustable positive regulator";
  }
  return "";
}

std::string plain(float value) {
  std::string text = format_single(value);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  if (text.starts_with(".")) text.insert(0, "0");
  if (text.starts_with("-.")) text.insert(1, "0");
  return text;
}

std::string general(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string percent(double fraction) { return general(fraction * 100); }

const char* colour_of(CheckStatus status) {
  switch (status) {
    case CheckStatus::pass: return "\x1b[32m";
    case CheckStatus::warn: return "\x1b[33m";
    case CheckStatus::fail: return "\x1b[1;31m";
    case CheckStatus::info: return "\x1b[36m";
  }
  return "";
}

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string status_word(CheckStatus status, bool colour) {
  const std::string word = padded(std::string(check_status_name(status)), 4);
  return colour ? colour_of(status) + word + "\x1b[0m" : word;
}

}  // namespace

std::string design_report_text(const DesignRequest& request, const DesignOutcome& outcome, bool colour) {
  const Assumptions& a = request.assumptions;
  std::string out = std::string(design_title(request.kind)) + ", " + plain(request.vout) + " V, " +
                    plain(request.iload) + " A\n\nParts list\n";
  for (const PartsListRow& row : parts_list_rows(outcome.record, request.kind == DesignKind::adjustable)) {
    out += "  " + padded(cp437_to_utf8(row.label), 7) + cp437_to_utf8(row.value) + "\n";
  }
  out += "\nChecks at " + general(a.ambient_c) + " \u00b0C ambient, " + std::to_string(a.mains_hz) +
         " Hz mains \u00b1" + percent(a.mains_tolerance) + " %";
  if (request.kind == DesignKind::adjustable) out += ", potentiometer \u00b1" + percent(a.pot_tolerance) + " %";
  out += "\n";
  for (const CheckResult& check : outcome.checks) {
    out += "  " + status_word(check.status, colour) + "  " + padded(std::string(check.id), 24) + check.summary + "\n";
  }
  out += "\nVerdict: " +
         (colour ? colour_of(outcome.verdict) + std::string(check_status_name(outcome.verdict)) + "\x1b[0m"
                 : std::string(check_status_name(outcome.verdict))) +
         "\n";
  return out;
}

std::string design_report_json(const DesignRequest& request, const DesignOutcome& outcome) {
  using Json = nlohmann::ordered_json;
  const DesignRecord& record = outcome.record;
  Json report;
  report["design"] = design_kind_name(request.kind);
  report["vout"] = shortest_single(record.output_voltage);
  report["iload"] = shortest_single(record.load_current);
  report["regulator"] = record.regulator_part;
  report["diode"] = record.diode_part;
  report["transistor"] = record.needs_pass_transistor() ? Json(record.transistor_part) : Json(nullptr);
  if (request.kind == DesignKind::adjustable) {
    report["input_voltage"] = shortest_single(record.input_voltage);
    report["r2_exact"] = shortest_single(record.r2_exact);
    report["r2_chosen"] = shortest_single(record.r2_chosen);
  } else {
    report["input_range"] = record.input_range;
  }
  Json parts = Json::array();
  for (const PartsListRow& row : parts_list_rows(record, request.kind == DesignKind::adjustable)) {
    parts.push_back({{"label", cp437_to_utf8(row.label)}, {"value", cp437_to_utf8(row.value)}});
  }
  report["parts_list"] = parts;
  report["assumptions"] = {{"ambient_c", request.assumptions.ambient_c},
                           {"mains_hz", request.assumptions.mains_hz},
                           {"mains_tolerance", request.assumptions.mains_tolerance},
                           {"pot_tolerance", request.assumptions.pot_tolerance}};
  Json checks = Json::array();
  for (const CheckResult& check : outcome.checks) {
    Json entry;
    entry["id"] = check.id;
    entry["status"] = check_status_name(check.status);
    entry["summary"] = check.summary;
    for (const CheckFigure& figure : check.figures) {
      entry[std::string(figure.key)] = figure.value ? Json(*figure.value) : Json(nullptr);
    }
    checks.push_back(entry);
  }
  report["checks"] = checks;
  report["verdict"] = check_status_name(outcome.verdict);
  return report.dump(2) + "\n";
}

}  // namespace qn
