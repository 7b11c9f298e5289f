/*
 * Runs the option reader over two small grammars and compares each outcome as one line of text.
 * check() passes every argument list to read_options(); summary() flattens a success, while a
 * refusal is compared by its message and must also carry the usage status. The command's grammar
 * refuses repeats and lets -- end the options. The top level's accepts repeats, knows no -- and
 * hands over whatever follows the first word unread.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/option_reader.h"

namespace qn {
namespace {

// The grammars of a command and of the top level, in small.
OptionGrammar command_grammar() {
  // The three switches that top_grammar() sets stay at their defaults here; the cases below rely
  // on those defaults.
  OptionGrammar grammar;
  grammar.valued = {"--vout", "--drive-c"};
  grammar.flags = {"--simulate"};
  grammar.help_hint = "see quarnelis design --help";
  return grammar;
}

OptionGrammar top_grammar() {
  OptionGrammar grammar;
  grammar.valued = {"--display", "--drive-c"};
  grammar.flags = {"--version"};
  grammar.help_hint = "see --help";
  grammar.repeats = true;
  grammar.double_dash_ends_options = false;
  grammar.stops_at_first_word = true;
  return grammar;
}

// What was read, written out in one line to compare: options in order, then words, then the rest.
std::string summary(const ReadOptions& read) {
  std::string text;
  // An empty value still prints its equals sign, so --vout= stays distinct from a flag, which has
  // no value.
  for (const auto& [name, value] : read.given) text += name + (value ? "=" + *value : "") + " ";
  if (read.help) text += "help ";
  text += "|";
  for (const std::string& word : read.words) text += " " + word;
  // Both bars are written even when nothing lies between them, so an argument that lands in the
  // wrong group changes the text.
  text += " |";
  for (const std::string& argument : read.rest) text += " " + argument;
  return text;
}

struct Case {
  std::vector<std::string> arguments;
  const char* read;  // the summary, or the refusal
};

void check(const OptionGrammar& grammar, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string joined;
    // The brackets keep argument boundaries visible in a failure: [--vout=12] is one argument,
    // [--vout][12] two.
    for (const std::string& argument : c.arguments) joined += "[" + argument + "]";
    const Expected<ReadOptions> result = read_options(c.arguments, grammar);
    EXPECT_EQ(result ? summary(*result) : result.failure().message, c.read) << joined;
    if (!result) {
      EXPECT_EQ(result.failure().status, exit_status::usage) << joined;
    }
  }
}

TEST(OptionReader, ACommandsArgumentsAreSortedOrRefusedInOneLine) {
  check(command_grammar(),
        {
            {{"positive", "--vout", "12", "--simulate"}, "--vout=12 --simulate | positive |"},
            {{"--vout=12", "positive"}, "--vout=12 | positive |"},
            {{"--vout", "--simulate"}, "--vout=--simulate | |"},  // a value may look like an option
            {{"--vout="}, "--vout= | |"},
            {{"--vout=a=b"}, "--vout=a=b | |"},
            {{"-", "--", "--vout", "-h"}, "| - --vout -h |"},
            {{"-h"}, "help | |"},
            {{"--help", "--help"}, "help | |"},
            {{"--vout"}, "--vout needs a value (see quarnelis design --help)"},
            {{"--vout", "1", "--vout=1"}, "--vout is given twice (see quarnelis design --help)"},
            {{"--simulate", "--simulate"}, "--simulate is given twice (see quarnelis design --help)"},
            {{"--simulate=yes"}, "--simulate takes no value (see quarnelis design --help)"},
            {{"--help=yes"}, "--help takes no value (see quarnelis design --help)"},
            {{"--volts", "3"}, "unknown option '--volts' (see quarnelis design --help)"},
            {{"--volts=3"}, "unknown option '--volts' (see quarnelis design --help)"},
            {{"-5"}, "unknown option '-5' (see quarnelis design --help)"},
        });
}

TEST(OptionReader, TheTopLevelTakesRepeatsAndLeavesTheCommandsArgumentsUnread) {
  check(top_grammar(),
        {
            {{"--display", "window", "--display=headless"}, "--display=window --display=headless | |"},
            {{"--drive-c", "/c", "design", "--bogus", "--", "x"}, "--drive-c=/c | design | --bogus -- x"},
            {{"--help", "table", "show"}, "help | table | show"},
            {{"design"}, "| design |"},
            {{"--"}, "unknown option '--' (see --help)"},
            {{"--drive-c"}, "--drive-c needs a value (see --help)"},
            {{"--version=2"}, "--version takes no value (see --help)"},
            {{"--bogus", "design"}, "unknown option '--bogus' (see --help)"},
        });
  // The summary lists both values of a repeated option, so the choice between them needs a check
  // of its own.
  const Expected<ReadOptions> read = read_options({"--drive-c", "/a", "--drive-c=/b"}, top_grammar());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->value("--drive-c"), "/b");  // the last one counts
}

TEST(OptionReader, ARefusedNameIsShownAsTheGrammarQuotesIt) {
  OptionGrammar grammar = command_grammar();
  // The function supplies the quotation marks as well as the name, and its result goes into the
  // message as it stands, line break included.
  grammar.quote = [](std::string_view name) { return "<" + std::string(name) + ">"; };
  EXPECT_EQ(read_options({"--vo\nut"}, grammar).failure().message,
            "unknown option <--vo\nut> (see quarnelis design --help)");
}

}  // namespace
}  // namespace qn
