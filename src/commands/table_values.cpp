/*
 * Reads a list of potentiometer values, line by line, into the ascending doubles the table is made
 * from. Each line loses its comment and outer blanks, goes through parse_ohms, and is then held to
 * the search's precision, the size limit and the order. The first bad line ends the work with its
 * number, so no partial list is returned.
 */
#include "commands/table_values.h"

#include <cmath>

#include "commands/command_arguments.h"
#include "commands/command_status.h"
#include "design/potentiometer_table.h"

namespace qn {
namespace {

// The carriage return is among the blanks so that lists with CRLF line ends read the same.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::optional<double> parse_ohms(std::string_view text) {
  double scale = 1;
  // The suffix sets the scale and is cut off before the number is read: 4.7k becomes 4.7 times
  // 1000, or 4700. A small m is not taken as mega.
  if (text.ends_with('k') || text.ends_with('K')) {
    scale = 1e3;
    text.remove_suffix(1);
  } else if (text.ends_with('M')) {
    scale = 1e6;
    text.remove_suffix(1);
  }
  const auto number = parse_plain_number(text);
  if (!number) return std::nullopt;
  const double value = *number * scale;
  // Tested after scaling, since a number that is finite alone can overflow once multiplied.
  if (!std::isfinite(value) || !(value > 0)) return std::nullopt;
  return value;
}

}  // namespace

Expected<std::vector<double>> parse_table_values(std::string_view text) {
  const auto refuse = [](std::string message) { return Failure{exit_status::usage, std::move(message)}; };
  std::vector<double> values;
  std::string_view previous;
  int number = 0;
  while (!text.empty()) {
    // Counted before blank and comment lines are skipped, so the number matches what an editor
    // shows.
    ++number;
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    line = trimmed(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const std::string where = "line " + std::to_string(number) + ": ";
    const auto value = parse_ohms(line);
    if (!value) {
      return refuse(where + "'" + std::string(line) +
                    "' is not a resistance (a positive number of ohms, with k or M if you like)");
    }
    // The search reads each record in single precision: a value it would
    // refuse there is refused here, before it is written.
    if (const std::string refusal = record_refusal(*value); !refusal.empty()) {
      return refuse(where + "'" + std::string(line) + "' " + refusal + ", the precision the table is searched in");
    }
    // Tested before the value is added, so a list of exactly the limit is accepted and the next
    // value is refused.
    if (values.size() == most_table_values) {
      return refuse(where + "a table holds at most " + std::to_string(most_table_values) + " values");
    }
    if (!values.empty() && !(*value > values.back())) {
      return refuse(where + std::string(line) + " does not follow " + std::string(previous) +
                    ": the values must be in ascending order");
    }
    values.push_back(*value);
    // Keeps the value as it was written, for the message about order. It is a view into the
    // caller's text, which outlives the loop.
    previous = line;
  }
  if (values.empty()) return refuse("it holds no values");
  return values;
}

}  // namespace qn
