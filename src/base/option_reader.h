#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/exit_statuses.h"
#include "base/expected.h"

namespace qn {

// The one reader of options on the command line, for the top level and for
// each command. Each declares its options in an OptionGrammar; the reader
// sorts the arguments into options and plain words the same way for all:
//   - `--name value` and `--name=value` both give a value;
//   - a flag (and `--help`, `-h`, which every grammar has) takes none;
//   - `-` alone is a word (standard input or output);
//   - anything else that starts with `-` and is not declared is refused.
// Each refusal is one line: what is wrong, then the grammar's hint in brackets.
struct OptionGrammar {
  std::set<std::string, std::less<>> valued;  // the options that take a value
  std::set<std::string, std::less<>> flags;   // the options that take none
  std::string help_hint;                      // "see quarnelis design --help"
  // Whether an option may be given again (the last one counts) or is refused
  // as given twice.
  bool repeats = false;
  // Whether `--` ends the options, every argument after it a word.
  bool double_dash_ends_options = true;
  // The top level: the first word names a command, and the arguments after
  // it are the command's own, left unread in `rest`.
  bool stops_at_first_word = false;
  // How a refused option's name is shown; plain single quotes when not set.
  std::string (*quote)(std::string_view) = nullptr;
};

struct ReadOptions {
  // Each option given with its value (none for a flag), in the order given.
  std::vector<std::pair<std::string, std::optional<std::string>>> given;
  std::map<std::string, std::string, std::less<>> values;  // the last value of each valued option
  std::set<std::string, std::less<>> flags;
  std::vector<std::string> words;
  std::vector<std::string> rest;  // after the first word, for a grammar that stops there
  bool help = false;

  std::optional<std::string> value(std::string_view name) const;
  bool flag(std::string_view name) const { return flags.contains(name); }
};

// The options read, or the usage error (status 2) and its one line.
Expected<ReadOptions> read_options(const std::vector<std::string>& arguments, const OptionGrammar& grammar);

}  // namespace qn
