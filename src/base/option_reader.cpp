/*
 * Sorts the arguments in one pass, left to right, looking each name up in the grammar. The first
 * refusal ends the pass and drops what was read before it. `given` keeps repeated options in
 * order, while `values` and `flags` hold one entry per name for the lookups.
 */
#include "base/option_reader.h"

namespace qn {

std::optional<std::string> ReadOptions::value(std::string_view name) const {
  const auto found = values.find(name);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

Expected<ReadOptions> read_options(const std::vector<std::string>& arguments, const OptionGrammar& grammar) {
  ReadOptions read;
  const auto failure = [&](std::string message) -> Expected<ReadOptions> {
    return Failure{exit_status::usage, message + " (" + grammar.help_hint + ")"};
  };
  const auto quoted = [&](std::string_view name) {
    return grammar.quote ? grammar.quote(name) : "'" + std::string(name) + "'";
  };
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (options_ended || argument == "-" || !argument.starts_with("-")) {
      read.words.push_back(argument);
      if (grammar.stops_at_first_word) {
        read.rest.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end());
        break;
      }
      continue;
    }
    if (argument == "--" && grammar.double_dash_ends_options) {
      options_ended = true;
      continue;
    }
    std::string name = argument;
    std::optional<std::string> value;
    // Only a name with two dashes is split, at its first `=`: `--out=a=b` gives `--out` the value
    // `a=b`, and `--out=` an empty value, which still counts as given.
    if (const auto equals = name.find('='); equals != std::string::npos && name.starts_with("--")) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    const bool is_help = name == "--help" || name == "-h";
    if (is_help || grammar.flags.contains(name)) {
      if (value) return failure(name + " takes no value");
      // Reading goes on after help, so a bad option later in the line is still refused.
      if (is_help) {
        read.help = true;
        continue;
      }
      if (read.flags.contains(name) && !grammar.repeats) return failure(name + " is given twice");
      read.flags.insert(name);
      read.given.emplace_back(name, std::nullopt);
      continue;
    }
    if (!grammar.valued.contains(name)) return failure("unknown option " + quoted(name));
    if (!value) {
      if (i + 1 >= arguments.size()) return failure(name + " needs a value");
      // The next argument is taken even if it starts with `-`, and the increment keeps the loop
      // from reading it again.
      value = arguments[++i];
    }
    if (read.values.contains(name) && !grammar.repeats) return failure(name + " is given twice");
    read.values.insert_or_assign(name, *value);
    // The value is moved from here, so this must follow the copy into `values`.
    read.given.emplace_back(name, std::move(value));
  }
  return read;
}

}  // namespace qn
