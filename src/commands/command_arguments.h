#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/option_reader.h"

namespace qn {

// A command's arguments sorted into options with values and plain words, by
// the one option reader (base/option_reader.h): `--name value` and
// `--name=value` both work; `--help` and `-h` take none, nor do the command's
// own flags; `--` ends the options; `-` alone is a word (standard input or output).
using CommandArguments = ReadOptions;
using ParsedCommandArguments = Expected<ReadOptions>;

// Refuses an option that is not in `known` or `known_flags`, one given twice,
// one whose value is missing, and a flag given a value. A refused name is
// quoted as every refused value is.
ParsedCommandArguments parse_command_arguments(const std::vector<std::string>& arguments,
                                               const std::set<std::string, std::less<>>& known,
                                               std::string_view help_hint,
                                               const std::set<std::string, std::less<>>& known_flags = {});

// The whole text as a plain decimal number ("12", "-15", ".5", "1e-7", "+3"), or nothing:
// no unit, no blanks, no hexadecimal, no infinity or NaN. "-0" reads as 0.
std::optional<double> parse_plain_number(std::string_view text);

}  // namespace qn
