/*
 * Turns a finished design run into a report, either aligned text for a person or one JSON object
 * for a program. Both entry points read the same request and outcome, change neither, and take
 * their parts from stage_parts_rows, so the two forms list the same parts. The helpers in the
 * unnamed namespace set numbers, pad columns and wrap text; on top of them supply_text and
 * supply_json describe a model's supply, for the main design and again for each suggested stage.
 * suggestions_text cuts its bill of materials out of what supply_text returns, so the layout of
 * that text binds the two functions together.
 */
#include "commands/design_report.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <variant>
#include <vector>

#include "base/readable_number.h"
#include "commands/json_numbers.h"
#include "commands/simulation_report.h"
#include "commands/stage_parts.h"
#include "present/parts_list_rows.h"
#include "screen/cp437.h"
#include "screen/format_single.h"

namespace qn {
namespace {

// Removes one leading space first, because the tests for a bare decimal point look at the very
// start of the text: " .5" becomes ".5" and then "0.5", and "-.5" becomes "-0.5". The result also
// goes into the command line that suggestion_command builds.
std::string plain(float value) {
  std::string text = format_single(value);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  if (text.starts_with(".")) text.insert(0, "0");
  if (text.starts_with("-.")) text.insert(1, "0");
  return text;
}

// A figure given by the user or a datasheet, as given.
std::string general(double value) { return readable_rating(value); }

// Takes a fraction, not a percentage: 0.1 gives "10". The caller adds the sign.
std::string percent(double fraction) { return general(fraction * 100); }

// The sequence only switches the colour on; whoever uses it must append "\x1b[0m", or the rest of
// the report stays coloured.
const char* colour_of(CheckStatus status) {
  switch (status) {
    case CheckStatus::pass: return "\x1b[32m";
    case CheckStatus::warn: return "\x1b[33m";
    case CheckStatus::fail: return "\x1b[1;31m";
    case CheckStatus::info: return "\x1b[36m";
  }
  // Reached only by a value outside the enumerators, which is then shown uncoloured.
  return "";
}

// Counts bytes, so it aligns only text of single-byte characters; padded_left counts characters
// instead. Text already at or over the width is returned whole, never cut.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// The word is padded before the colour codes go round it. The codes take no column on a terminal,
// but their bytes would count towards the width if the padding came last.
std::string status_word(CheckStatus status, bool colour) {
  const std::string word = padded(std::string(check_status_name(status)), 4);
  return colour ? colour_of(status) + word + "\x1b[0m" : word;
}

// Characters, not bytes: every character of a summary takes one column.
std::size_t display_width(std::string_view text) {
  // Bytes after the first of a UTF-8 character have the form 10xxxxxx, which the mask turns into
  // 0x80, so they add nothing. "µV" is three bytes and counts as two.
  std::size_t width = 0;
  for (const char c : text) width += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  return width;
}

// A unit after a number stays on the number's line: "17.7 V", never "17.7" and "V".
bool is_unit(std::string_view word) {
  static constexpr std::string_view units[] = {"V",  "A",  "W",       "mV",      "\u00b5V", "mA",        "\u00b5A",
                                               "nA", "mW", "\u00b5W", "\u00b5F", "\u00b0C", "\u00b0C/W", "VA",
                                               "Hz", "%",  "\u03a9",  "k\u03a9", "M\u03a9", "RMS"};
  for (const std::string_view unit : units) {
    // A unit also counts with punctuation behind it: "V," and "V)" match, while "Vout" does not,
    // since a letter follows the V. The size test must stand before the index, which would
    // otherwise reach past the end of the word.
    if (word == unit || (word.size() > unit.size() && word.starts_with(unit) &&
                         !std::isalnum(static_cast<unsigned char>(word[unit.size()])))) {
      return true;
    }
  }
  return false;
}

// The words of `text` in lines of at most `width` columns, the later ones indented by `indent`.
std::string wrapped(std::string_view text, std::size_t width, std::size_t indent) {
  std::vector<std::string> words;
  while (!text.empty()) {
    const std::size_t end = text.find(' ');
    const std::string_view word = text.substr(0, end);
    // For the last word `end` is npos, and the whole rest is removed; npos + 1 would wrap to zero
    // and the loop would never finish.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Repeated spaces give empty words. Dropping them also keeps the back().back() below from
    // reading an empty string.
    if (word.empty()) continue;
    // Only a word that ends in a digit draws the next one to it. "17.7" and "V," become the single
    // word "17.7 V,", seven columns wide, which the loop below cannot break.
    const bool after_number = !words.empty() && std::isdigit(static_cast<unsigned char>(words.back().back()));
    if (after_number && is_unit(word)) {
      words.back() += " " + std::string(word);
    } else {
      words.emplace_back(word);
    }
  }
  std::string out;
  std::size_t used = 0;
  for (const std::string& word : words) {
    // The 1 is the space between words. With a width of 20 and 12 columns used, a word of 7 still
    // fits and one of 8 starts a new line. A word wider than the line is put on a line of its own,
    // uncut. The indent is not counted in `used`, so the caller takes it off the width beforehand.
    if (used > 0 && used + 1 + display_width(word) > width) {
      out += "\n" + std::string(indent, ' ');
      used = 0;
    } else if (used > 0) {
      out += ' ';
      ++used;
    }
    out += word;
    used += display_width(word);
  }
  return out;
}

// At most 31 characters come back: snprintf cuts a longer number rather than writing past the
// buffer.
std::string fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Measures in characters, so the degree sign takes one column although it is two bytes. "17.70 V"
// set to 10 gets three spaces in front.
std::string padded_left(std::string text, std::size_t width) {
  const std::size_t shown = display_width(text);
  if (shown < width) text.insert(0, width - shown, ' ');
  return text;
}

// A missing figure becomes a dash. The caller still adds the unit, so the table shows "- A".
std::string optional_fixed(const std::optional<double>& value, int decimals) {
  return value ? fixed(*value, decimals) : std::string("-");
}

// The supply as a bill of materials from the mains, then the rectifier's
// operating points that the checks read.
std::string supply_text(const DesignRequest& request, const DesignModel& model) {
  const SupplyDesign& supply = model.supply;
  const TransformerChoice& t = supply.transformer;
  const ReservoirDesign& r = supply.reservoir;
  // suggestions_text drops this first line and stops at the blank line before "Rectifier". Keep
  // the heading to one line, and change that function together with either mark.
  std::string out = "Supply from the mains (" + std::to_string(request.assumptions.mains_hz) + " Hz \u00b1" +
                    percent(request.assumptions.mains_tolerance) + " %)\n";
  out += "  Transformer  " + general(t.secondary_v) + " V RMS at full load, " + general(t.va) + " VA, regulation " +
         readable_figure(t.regulation * 100) + " %" + (t.regulation_assumed ? " (assumed)" : "") +
         (t.user_given ? ", as given" : "") + "\n";
  // The bridge is dereferenced without a test, here and in supply_json, so a model must have its
  // bridge before it is reported.
  out += "  Bridge       " + std::string(supply.bridge->part) + (supply.bridge->module ? ", on a heatsink" : "") + "\n";
  double ripple_rms = 0;
  // The capacitor's line shows the largest ripple current of the three full-load points. A point
  // without that figure counts as zero.
  for (const PointName name : {PointName::low_full, PointName::nominal_full, PointName::high_full}) {
    ripple_rms = std::max(ripple_rms, supply.point(name).figures.ripple_rms_a.value_or(0));
  }
  out += "  Reservoir    " + general(r.nominal_uf) + " \u00b5F \u221220 %, " +
         (r.voltage_rating_v ? general(*r.voltage_rating_v) + " V" : std::string("no rating up to 100 V suffices")) +
         ", " + readable_quantity(ripple_rms, "A") + " RMS ripple current\n";
  out += "\nRectifier, settled  trough     peak     mean  secondary  diode peak  conduction\n";
  for (const OperatingPoint& point : supply.points) {
    const RectifierPoint& f = point.figures;
    std::string row = "  " + std::string(point.name);
    // Pads or cuts the name to a fixed 16 columns, so a long name cannot push the figures out of
    // line.
    row.resize(16, ' ');
    // A point that is not feasible gets a sentence in place of its figures, and the table goes on
    // with the next point.
    if (!f.feasible) {
      out += row + "  the source cannot carry the load\n";
      continue;
    }
    // The widths follow the heading: 16 + 10 puts the end of the trough under the end of its word
    // at column 26, the peak then ends at 35, and so on to 79. Change the heading and the widths
    // together.
    row += padded_left(fixed(f.trough_v, 2) + " V", 10) + padded_left(fixed(f.peak_v, 2) + " V", 9) +
           padded_left(fixed(f.mean_v, 2) + " V", 9) + padded_left(optional_fixed(f.secondary_rms_a, 3) + " A", 11) +
           padded_left(optional_fixed(f.diode_peak_a, 3) + " A", 12) +
           padded_left(optional_fixed(f.conduction_deg, 1) + "\u00b0", 12);
    out += row + "\n";
  }
  return out;
}

// An absent figure is written as null instead of being left out, so the set of keys stays the same
// from one report to the next.
nlohmann::ordered_json optional_number(const std::optional<double>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// Gives the figures unrounded and in their stored units: regulation is a fraction here, where the
// text shows a percentage. Unlike the text table, a point that is not feasible keeps its voltages,
// so a reader must look at "feasible" before using them.
nlohmann::ordered_json supply_json(const DesignModel& model) {
  using Json = nlohmann::ordered_json;
  const SupplyDesign& supply = model.supply;
  const TransformerChoice& t = supply.transformer;
  const ReservoirDesign& r = supply.reservoir;
  const BridgeData& b = *supply.bridge;
  Json points = Json::array();
  for (const OperatingPoint& point : supply.points) {
    const RectifierPoint& f = point.figures;
    Json entry;
    entry["name"] = point.name;
    entry["mains"] = mains_level_name(point.mains);
    entry["load_a"] = point.load_a;
    entry["capacitance_uf"] = point.capacitance_uf;
    entry["feasible"] = f.feasible;
    entry["trough_v"] = f.trough_v;
    entry["peak_v"] = f.peak_v;
    entry["mean_v"] = f.mean_v;
    entry["secondary_rms_a"] = optional_number(f.secondary_rms_a);
    entry["diode_peak_a"] = optional_number(f.diode_peak_a);
    entry["ripple_rms_a"] = optional_number(f.ripple_rms_a);
    entry["conduction_deg"] = optional_number(f.conduction_deg);
    points.push_back(entry);
  }
  // nlohmann::json makes an object of a braced list when every element is a pair that begins with
  // a string. One entry of another shape would turn the whole list into an array.
  return {{"transformer",
           {{"secondary_v", t.secondary_v},
            {"va", t.va},
            {"regulation", t.regulation},
            {"regulation_assumed", t.regulation_assumed},
            {"emf_v", t.emf_v},
            {"source_ohm", t.source_ohm},
            {"secondary_rms_a", optional_number(supply.point(PointName::nominal_full).figures.secondary_rms_a)},
            {"given", t.user_given}}},
          {"bridge",
           {{"part", b.part},
            {"rated_a", b.rated_a},
            {"free_air_a", optional_number(b.free_air_a)},
            {"surge_a", b.surge_a},
            {"reverse_v", b.reverse_v},
            {"heatsink", b.module},
            {"model", b.spice_model},
            {"model_assumed", b.model_assumed}}},
          {"reservoir",
           {{"capacitance_uf", r.nominal_uf},
            {"tolerance", r.tolerance},
            {"minimum_uf", r.minimum_uf()},
            {"voltage_rating_v", optional_number(r.voltage_rating_v)},
            {"ripple_target_v", r.ripple_target_v}}},
          {"full_load_a", supply.conditions.full_a},
          {"no_load_a", supply.conditions.none_a},
          {"need_v", supply.conditions.need_v},
          {"operating_points", points}};
}

// How a stage of the search is asked for from the shell.
std::string suggestion_command(const DesignRequest& request, const StageSuggestion& stage) {
  // The regulator, transistor and bridge are dereferenced untested: a suggestion must name all
  // three. Only the sense resistor may be absent, and its option is then left out of the command.
  std::string bridge = *stage.parts.bridge;
  // A discrete bridge goes by its diode, which the option also takes.
  if (const std::size_t times = bridge.find("\u00d7 "); times != std::string::npos) bridge = bridge.substr(times + 3);
  // The multiplication sign is two bytes in UTF-8 and the space a third, hence the 3: "4× X"
  // leaves "X".
  return "quarnelis design " + std::string(design_kind_name(request.kind)) + " --vout " + plain(request.vout) +
         " --iload " + plain(request.iload) + " --regulator " + *stage.parts.regulator + " --transistor " +
         *stage.parts.transistor + " --bridge " + bridge +
         (stage.parts.sense_ohm ? " --sense-resistor " + plain(static_cast<float>(*stage.parts.sense_ohm)) : "");
}

std::string suggestions_text(const DesignRequest& request, const StageSearch& search, bool colour) {
  std::string out;
  for (std::size_t i = 0; i < search.best.size(); ++i) {
    const StageSuggestion& stage = search.best[i];
    out += "\nSuggested stage " + std::to_string(i + 1) + " of " + std::to_string(search.candidates) + " tried: " +
           (colour ? colour_of(stage.verdict) + std::string(check_status_name(stage.verdict)) + "\x1b[0m"
                   : std::string(check_status_name(stage.verdict))) +
           ", " + readable_quantity(stage.heat_w, "W") + " at high mains\n  " + suggestion_command(request, stage) +
           "\n";
    // The bill of materials without its heading or the table of points.
    const std::string supply = supply_text(request, stage.model);
    const std::size_t first_line = supply.find('\n') + 1;
    // The cut ends before both line ends that precede "Rectifier", so the copied text has none of
    // its own and the next piece must begin with one.
    out += supply.substr(first_line, supply.find("\n\nRectifier") - first_line);
    out += "\n  Parts        ";
    bool first = true;
    // The rows are in code page 437, so the label is converted before it is compared or printed.
    // Three labels are skipped, and the others are joined with commas on one line.
    for (const PartsListRow& row : stage_parts_rows(stage.record, stage.model)) {
      const std::string label = cp437_to_utf8(row.label);
      if (label == "Vout" || label == "Load" || label == "Input") continue;
      out += (first ? "" : ", ") + label + " " + cp437_to_utf8(row.value);
      first = false;
    }
    out += "\n";
    for (const CheckResult& check : stage.checks) {
      // A suggestion shows just the checks that warn or fail; its verdict above stands for the
      // rest.
      if (check.status == CheckStatus::warn || check.status == CheckStatus::fail) {
        out += "  " + status_word(check.status, colour) + "  " + padded(std::string(check_id_name(check.id)), 24) +
               check.summary + "\n";
      }
    }
  }
  // Stands outside the loop, so the reason is still printed when the search found no stage at all.
  if (!search.why_none.empty()) out += "\n" + search.why_none + "\n";
  return out;
}

}  // namespace

std::string design_report_text(const DesignRequest& request, const DesignOutcome& outcome, TextStyle style) {
  const bool colour = style.colour;
  const Assumptions& a = request.assumptions;
  std::string out = std::string(names_of(request.kind).title) + ", " + plain(request.vout) + " V, " +
                    plain(request.iload) + " A\n\n" + supply_text(request, outcome.model) + "\nParts list\n";
  for (const PartsListRow& row : stage_parts_rows(outcome.record, outcome.model)) {
    out += "  " + padded(cp437_to_utf8(row.label), 7) + cp437_to_utf8(row.value) + "\n";
  }
  // The note appears only if a picture was asked for and something is missing from it.
  if (const std::string left_out = picture_leaves_out(outcome.record, outcome.model);
      request.picture && !left_out.empty()) {
    out += "  (" + left_out + ")\n";
  }
  out += "\nChecks at " + general(a.ambient_c) + " \u00b0C ambient, " + std::to_string(a.mains_hz) +
         " Hz mains \u00b1" + percent(a.mains_tolerance) + " %";
  if (request.kind == DesignKind::adjustable) out += ", potentiometer \u00b1" + percent(a.pot_tolerance) + " %";
  out += "\n";
  // Indent, status word, gap and check name: summaries start after 32 columns. These numbers must
  // match the padding used in the loop below.
  constexpr std::size_t summary_column = 2 + 4 + 2 + 24;
  // Wrapping needs at least 20 columns for the summary, so it starts at a width of 52. A narrower
  // terminal, or a width of 0, gets each summary on one line.
  const bool wrap = style.columns > 0 && static_cast<std::size_t>(style.columns) >= summary_column + 20;
  for (const CheckResult& check : outcome.checks) {
    // One more column is kept free at the right edge: 80 columns leave 80 - 32 - 1 = 47 for the
    // text. The limit of 52 above also keeps this unsigned subtraction from going below zero.
    const std::string summary =
        wrap ? wrapped(check.summary, static_cast<std::size_t>(style.columns) - summary_column - 1, summary_column)
             : check.summary;
    out += "  " + status_word(check.status, colour) + "  " + padded(std::string(check_id_name(check.id)), 24) +
           summary + "\n";
    if (outcome.simulation) {
      // An empty result means there is nothing simulated to set beside this check, and no line is
      // added.
      const std::string simulated = simulated_beside(check.id, outcome.model, *outcome.simulation);
      if (!simulated.empty()) {
        // The prefix is joined on before wrapping, so that it counts towards the width of the
        // first line.
        const std::string line = "simulated: " + simulated;
        out += std::string(summary_column, ' ') +
               (wrap ? wrapped(line, static_cast<std::size_t>(style.columns) - summary_column - 1, summary_column)
                     : line) +
               "\n";
      }
    }
  }
  if (outcome.simulation) {
    out += simulation_table_text(outcome.model, a, *outcome.simulation, outcome.simulation_failures,
                                 status_word(CheckStatus::fail, colour));
  }
  out += "\nVerdict: " +
         (colour ? colour_of(outcome.verdict) + std::string(check_status_name(outcome.verdict)) + "\x1b[0m"
                 : std::string(check_status_name(outcome.verdict))) +
         "\n";
  if (outcome.suggestions) out += suggestions_text(request, *outcome.suggestions, colour);
  return out;
}

// Keys come out in the order they are assigned here, since ordered_json keeps it. Several keys
// depend on the request or on what was run, so a reader must allow for their absence; they are
// noted where they are set.
std::string design_report_json(const DesignRequest& request, const DesignOutcome& outcome) {
  using Json = nlohmann::ordered_json;
  const DesignRecord& record = outcome.record;
  Json report;
  report["format_version"] = report_format_version;
  report["design"] = design_kind_name(request.kind);
  // A float of 0.1 merely widened to double would be dumped as 0.10000000149011612, which is why
  // the record's figures go through shortest_single.
  report["vout"] = shortest_single(record.output_voltage);
  report["iload"] = shortest_single(record.load_current);
  report["regulator"] = record.regulator_part;
  report["diode"] = record.diode_part;
  // Both arms are wrapped in Json because the conditional operator needs one common type for a
  // text and a null.
  report["transistor"] = outcome.model.transistor ? Json(outcome.model.transistor->part) : Json(nullptr);
  report["transistor_count"] = outcome.model.transistor_count;
  report["sense_ohm"] = outcome.model.boosted ? Json(outcome.model.sense_ohm) : Json(nullptr);
  // The keys differ by kind: an adjustable design has an input voltage and two values for R2, the
  // others a text for the input range.
  if (request.kind == DesignKind::adjustable) {
    report["input_voltage"] = shortest_single(record.input_voltage);
    report["r2_exact"] = shortest_single(record.r2_exact);
    report["r2_chosen"] = shortest_single(record.r2_chosen);
  } else {
    report["input_range"] = input_range_text(record.input_range);
  }
  Json parts = Json::array();
  for (const PartsListRow& row : stage_parts_rows(record, outcome.model)) {
    parts.push_back({{"label", cp437_to_utf8(row.label)}, {"value", cp437_to_utf8(row.value)}});
  }
  report["parts_list"] = parts;
  if (request.picture) {
    const std::string left_out = picture_leaves_out(record, outcome.model);
    // Null says that a picture was asked for and leaves nothing out; without a picture the key is
    // absent.
    report["picture_note"] = left_out.empty() ? Json(nullptr) : Json(left_out);
  }
  report["assumptions"] = {{"ambient_c", request.assumptions.ambient_c},
                           {"mains_hz", request.assumptions.mains_hz},
                           {"mains_tolerance", request.assumptions.mains_tolerance},
                           {"pot_tolerance", request.assumptions.pot_tolerance}};
  Json checks = Json::array();
  for (const CheckResult& check : outcome.checks) {
    Json entry;
    entry["id"] = check_id_name(check.id);
    entry["status"] = check_status_name(check.status);
    entry["summary"] = check.summary;
    for (const CheckFigure& figure : check.figures) {
      // Each figure keeps its own type in the JSON, and an empty one becomes null. The branch has
      // to be if constexpr, because both sides are compiled for each type and monostate has no
      // JSON form. Figures share one object with id, status and summary, so a figure with one of
      // those keys would overwrite it.
      std::visit(
          [&](const auto& value) {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, std::monostate>) {
              entry[std::string(figure.key)] = nullptr;
            } else {
              entry[std::string(figure.key)] = value;
            }
          },
          figure.value);
    }
    checks.push_back(entry);
  }
  report["supply"] = supply_json(outcome.model);
  report["checks"] = checks;
  if (outcome.simulation) {
    report["simulation"] =
        simulation_json(outcome.model, request.assumptions, *outcome.simulation, outcome.simulation_failures);
  }
  report["verdict"] = check_status_name(outcome.verdict);
  // The three suggestion keys appear only if a search was made. A search that found nothing gives
  // an empty array, with its reason in suggestions_note.
  if (outcome.suggestions) {
    Json suggestions = Json::array();
    for (const StageSuggestion& stage : outcome.suggestions->best) {
      Json entry;
      entry["regulator"] = *stage.parts.regulator;
      // Taken from the solved model and null if it has no transistor, while the command below uses
      // the name in the stage's choice of parts.
      entry["transistor"] = stage.model.transistor ? Json(stage.model.transistor->part) : Json(nullptr);
      entry["transistor_count"] = stage.model.transistor_count;
      entry["sense_ohm"] = stage.model.boosted ? Json(stage.model.sense_ohm) : Json(nullptr);
      entry["bridge"] = *stage.parts.bridge;
      entry["command"] = suggestion_command(request, stage);
      entry["verdict"] = check_status_name(stage.verdict);
      entry["heat_w"] = stage.heat_w;
      entry["supply"] = supply_json(stage.model);
      Json stage_checks = Json::array();
      for (const CheckResult& check : stage.checks) {
        // Suggested stages carry their checks without the figures that the main design's checks
        // have.
        stage_checks.push_back(
            {{"id", check_id_name(check.id)}, {"status", check_status_name(check.status)}, {"summary", check.summary}});
      }
      entry["checks"] = stage_checks;
      suggestions.push_back(entry);
    }
    report["suggestions"] = suggestions;
    report["suggestions_tried"] = outcome.suggestions->candidates;
    report["suggestions_note"] =
        outcome.suggestions->why_none.empty() ? Json(nullptr) : Json(outcome.suggestions->why_none);
  }
  // Text from outside that is not UTF-8 gets U+FFFD for its stray bytes, never an abort of the report.
  return report.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace qn
