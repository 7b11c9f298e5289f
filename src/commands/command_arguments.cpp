/*
 * Turns a command's words into sorted options and strictly read numbers. Option rules are applied
 * by read_options, for which this code only fills in a grammar; a number counts only when its
 * whole text is one.
 */
#include "commands/command_arguments.h"

#include <charconv>
#include <cmath>

#include "commands/quoted_value.h"

namespace qn {

ParsedCommandArguments parse_command_arguments(const std::vector<std::string>& arguments,
                                               const std::set<std::string, std::less<>>& known,
                                               std::string_view help_hint,
                                               const std::set<std::string, std::less<>>& known_flags) {
  OptionGrammar grammar;
  grammar.valued = known;
  grammar.flags = known_flags;
  grammar.help_hint = help_hint;
  grammar.quote = [](std::string_view name) { return quoted_value(name); };
  return read_options(arguments, grammar);
}

std::optional<double> parse_plain_number(std::string_view text) {
  // from_chars takes a leading minus but no plus, so one plus is dropped here; a second, as in
  // "++3", is refused.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  // from_chars reads "inf", "nan" and nothing hexadecimal in this format; refuse the first two.
  const char first = text.front() == '-' && text.size() > 1 ? text[1] : text.front();
  if (!(first == '.' || (first >= '0' && first <= '9'))) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops quietly where the number ends: "12V" gives 12 with end at the V, hence the
  // comparison. "1e999" fails as out of range.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  // "-0" is the number 0: a report never says -0 °C.
  if (value == 0) return 0.0;
  return value;
}

}  // namespace qn
