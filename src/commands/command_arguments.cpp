#include "commands/command_arguments.h"

#include <charconv>
#include <cmath>

#include "commands/quoted_value.h"

namespace qn {

std::optional<std::string> CommandArguments::value(std::string_view name) const {
  const auto found = values.find(name);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

ParsedCommandArguments parse_command_arguments(const std::vector<std::string>& arguments,
                                               const std::set<std::string, std::less<>>& known,
                                               std::string_view help_hint,
                                               const std::set<std::string, std::less<>>& known_flags) {
  CommandArguments parsed;
  const auto failure = [&](std::string message) {
    return ParsedCommandArguments{std::nullopt, message + " (" + std::string(help_hint) + ")"};
  };
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (options_ended || argument == "-" || !argument.starts_with("-")) {
      parsed.words.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    if (argument == "--help" || argument == "-h") {
      parsed.help = true;
      continue;
    }
    std::string name = argument;
    std::optional<std::string> value;
    if (const auto equals = name.find('='); equals != std::string::npos && name.starts_with("--")) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    if (known_flags.contains(name)) {
      if (value) return failure(name + " takes no value");
      if (parsed.flags.contains(name)) return failure(name + " is given twice");
      parsed.flags.insert(name);
      continue;
    }
    if (!known.contains(name)) return failure("unknown option " + quoted_value(name));
    if (!value) {
      if (i + 1 >= arguments.size()) return failure(name + " needs a value");
      value = arguments[++i];
    }
    if (parsed.values.contains(name)) return failure(name + " is given twice");
    parsed.values.emplace(name, *value);
  }
  return ParsedCommandArguments{std::move(parsed), {}};
}

std::optional<double> parse_plain_number(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  // from_chars reads "inf", "nan" and nothing hexadecimal in this format; refuse the first two.
  const char first = text.front() == '-' && text.size() > 1 ? text[1] : text.front();
  if (!(first == '.' || (first >= '0' && first <= '9'))) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  // "-0" is the number 0: a report never says -0 °C.
  if (value == 0) return 0.0;
  return value;
}

}  // namespace qn
