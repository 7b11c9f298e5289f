#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qn {

// A command's arguments sorted into options with values and plain words.
// `--name value` and `--name=value` both work; `--help` and `-h` take none,
// nor do the command's own flags; `--` ends the options; `-` alone is a word
// (standard input or output).
struct CommandArguments {
  std::map<std::string, std::string, std::less<>> values;
  std::set<std::string, std::less<>> flags;
  std::vector<std::string> words;
  bool help = false;

  std::optional<std::string> value(std::string_view name) const;
  bool flag(std::string_view name) const { return flags.contains(name); }
};

struct ParsedCommandArguments {
  std::optional<CommandArguments> arguments;
  std::string error;  // one line, when arguments is empty
};

// Refuses an option that is not in `known` or `known_flags`, one given twice,
// one whose value is missing, and a flag given a value.
ParsedCommandArguments parse_command_arguments(const std::vector<std::string>& arguments,
                                               const std::set<std::string, std::less<>>& known,
                                               std::string_view help_hint,
                                               const std::set<std::string, std::less<>>& known_flags = {});

// The whole text as a plain decimal number ("12", "-15", ".5", "1e-7", "+3"), or nothing:
// no unit, no blanks, no hexadecimal, no infinity or NaN. "-0" reads as 0.
std::optional<double> parse_plain_number(std::string_view text);

}  // namespace qn
