// Every --help fits an 80-column terminal: the program's and that of each
// command its own help lists, counted in characters, not bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_executable.h"

namespace qn {
namespace {

using testing::run_executable;

constexpr std::size_t widest_line = 80;

// The characters of a UTF-8 line, or nothing when its bytes are not UTF-8 or
// hold a control character (a tab, an escape), which no column count can
// vouch for.
std::optional<std::size_t> characters_in(const std::string& line) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < line.size(); ++count) {
    const auto lead = static_cast<unsigned char>(line[i]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if (lead >= 0xc2 && lead < 0xe0) {
      length = 2;
      code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead < 0xf0) {
      length = 3;
      code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead < 0xf5) {
      length = 4;
      code = lead & 0x07;
    } else {
      return std::nullopt;
    }
    if (i + length > line.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(line[i + k]);
      if ((next & 0xc0) != 0x80) return std::nullopt;
      code = (code << 6) | (next & 0x3f);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code < 0xe000)) return std::nullopt;
    if (code < 0x20 || (code >= 0x7f && code < 0xa0)) return std::nullopt;
    i += length;
  }
  return count;
}

// The commands the program's help lists, each as "  NAME  what it does".
std::vector<std::string> listed_commands(const std::string& help) {
  const std::string heading = "Commands (each has its own --help):\n";
  const std::size_t start = help.find(heading);
  if (start == std::string::npos) return {};
  std::istringstream lines(help.substr(start + heading.size()));
  std::vector<std::string> commands;
  for (std::string line; std::getline(lines, line) && !line.empty();) {
    if (line.size() > 2 && line.compare(0, 2, "  ") == 0 && line[2] >= 'a' && line[2] <= 'z') {
      commands.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
  }
  return commands;
}

TEST(HelpWidth, EveryHelpFitsEightyColumnsAndEndsItsLastLine) {
  // A short drive C:, so that the line naming it measures the text, not the home directory.
  const std::map<std::string, std::string> environment{{"QUARNELIS_DRIVE_C", "/srv/dos/c"}};
  const auto program_help = run_executable(QN_EXECUTABLE, {"--help"}, environment);
  ASSERT_EQ(program_help.status, 0) << program_help.err;
  std::vector<std::string> commands = listed_commands(program_help.out);
  for (const char* known : {"design", "table"}) {
    EXPECT_NE(std::find(commands.begin(), commands.end(), known), commands.end())
        << known << " is missing from the commands --help lists:\n"
        << program_help.out;
  }
  commands.insert(commands.begin(), "");  // the program's own help

  for (const std::string& command : commands) {
    const std::string name = command.empty() ? "quarnelis --help" : "quarnelis " + command + " --help";
    SCOPED_TRACE(name);
    std::vector<std::string> arguments;
    if (!command.empty()) arguments.push_back(command);
    arguments.push_back("--help");
    const auto help = run_executable(QN_EXECUTABLE, arguments, environment);
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.err, "");
    ASSERT_FALSE(help.out.empty());
    EXPECT_EQ(help.out.back(), '\n') << "the last line is not ended";

    std::istringstream lines(help.out);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      ++number;
      const std::optional<std::size_t> width = characters_in(line);
      if (!width) {
        ADD_FAILURE() << "line " << number << " is not printable UTF-8: " << line;
      } else if (*width > widest_line) {
        ADD_FAILURE() << "line " << number << " is " << *width << " characters wide: " << line;
      }
    }
  }
}

// The measure itself: characters, not bytes, and nothing it cannot count.
TEST(HelpWidth, LinesAreMeasuredInCharacters) {
  struct Case {
    const char* what;
    std::string line;
    std::optional<std::size_t> characters;
  };
  const Case cases[] = {
      {"plain", "  --vout V", 10},
      {"two-byte signs", "\u00b1 0 to 50 % at 40 \u00b0C, 4 \u00d7 1N4004", 32},
      {"three-byte dash", "Quarnelis \u2014 pass", 16},
      {"a tab", "\tdesign", std::nullopt},
      {"an escape", "\x1b[1mpass", std::nullopt},
      {"a stray continuation byte", "\x80", std::nullopt},
      {"a cut sequence", "\xc2", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(characters_in(c.line), c.characters) << c.what;
  }
}

}  // namespace
}  // namespace qn
