// Every list of exit statuses a user reads (each command's --help, the manual
// page, the scripted-run document) holds only statuses the program knows, and
// the manual page, which promises all of them, holds each once.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/exit_statuses.h"
#include "commands/command_status.h"
#include "screen/program_end.h"
#include "support/run_executable.h"

namespace qn {
namespace {

using testing::run_executable;

// A file that cannot be opened gives an empty string, not an error. The callers notice it because
// the heading they look for is then missing.
std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<int> known() {
  std::set<int> statuses;
  for (const KnownExitStatus& entry : known_exit_statuses) statuses.insert(entry.status);
  return statuses;
}

// The numbers at the start of the lines of `text` from `heading` to the first blank line.
std::vector<int> listed_after(const std::string& text, const std::string& heading, const std::regex& line) {
  std::vector<int> statuses;
  const std::size_t start = text.find(heading);
  if (start == std::string::npos) return statuses;
  // Each heading passed in ends with its newline. Without it the first line read would be the
  // empty rest of the heading's line, and the loop would stop with nothing listed.
  std::istringstream lines(text.substr(start + heading.size()));
  std::string each;
  std::smatch match;
  while (std::getline(lines, each) && !each.empty()) {
    // The match points into `each`, so the number is taken out before the next line overwrites it.
    // Lines that do not fit the pattern, such as a wrapped description, are passed over.
    if (std::regex_search(each, match, line)) statuses.push_back(std::stoi(match[1]));
  }
  return statuses;
}

TEST(ExitStatusLists, EveryStatusTheCodeNamesIsKnown) {
  const std::set<int> statuses = known();
  // 128 plus a signal's number is how a shell reports a process ended by it: 129 for SIGHUP and
  // 143 for SIGTERM.
  for (const int status : {exit_status::ok, exit_status::path_not_found, exit_status::usage, exit_status::keys_ran_out,
                           exit_status::output_not_written, exit_status::checks_failed, exit_status::table_unusable,
                           exit_status::simulator_failed, exit_status::output_failed, exit_status::internal_failure,
                           exit_status::break_key, 128 + 1, 128 + 15}) {
    EXPECT_TRUE(statuses.contains(status)) << status;
  }
}

TEST(ExitStatusLists, TheManualPageListsEveryKnownStatusOnce) {
  const std::string page = file_text(QN_SOURCE_DIR "/docs/quarnelis.1");
  const std::size_t section = page.find(".SH EXIT STATUS");
  ASSERT_NE(section, std::string::npos);
  const std::size_t next = page.find("\n.SH ", section + 1);
  // If no section follows, `next` is npos, and npos minus `section` is still more than what is
  // left, so substr takes the rest of the page.
  const std::string list = page.substr(section, next - section);
  std::vector<int> listed;
  const std::regex entry(R"(\.TP\n\.B (\d+)\n)");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), entry); it != std::sregex_iterator(); ++it) {
    listed.push_back(std::stoi((*it)[1]));
  }
  std::vector<int> expected;
  for (const KnownExitStatus& entry_known : known_exit_statuses) expected.push_back(entry_known.status);
  // Comparing vectors, not sets, makes the order count as well as the repeats: the page has to
  // follow the order of known_exit_statuses.
  EXPECT_EQ(listed, expected);
}

TEST(ExitStatusLists, EveryHelpAndDocumentListsOnlyKnownStatuses) {
  const std::set<int> statuses = known();
  struct Source {
    std::string what;
    std::string text;
    std::string heading;
    std::regex line;
  };
  std::vector<Source> sources;
  const std::regex help_line(R"(^  (\d+) )");
  // Only the first element names its type; the type of the whole list is deduced from it, and the
  // other braces convert to it.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"--help"}, {"design", "--help"}, {"table", "--help"}, {"sweep", "--help"}}) {
    const auto result = run_executable(QN_EXECUTABLE, command);
    if (command[0] == "sweep" && result.status != 0) continue;  // a build without the sweep command
    ASSERT_EQ(result.status, 0) << command[0] << ": " << result.err;
    sources.push_back({command[0] + " --help", result.out, "Exit status:\n", help_line});
  }
  sources.push_back({"docs/scripted-run.md", file_text(QN_SOURCE_DIR "/docs/scripted-run.md"),
                     "| Status | When |\n|---|---|\n", std::regex(R"(^\| (\d+) \|)")});
  for (const Source& source : sources) {
    const std::vector<int> listed = listed_after(source.text, source.heading, source.line);
    // With no list found, the loop below would check nothing and pass, so a changed heading has to
    // fail here.
    EXPECT_FALSE(listed.empty()) << source.what << ": no list of statuses found";
    for (const int status : listed) EXPECT_TRUE(statuses.contains(status)) << source.what << " lists " << status;
    // A list of 0, 2, 2 makes a set of two against a vector of three.
    EXPECT_EQ(std::set<int>(listed.begin(), listed.end()).size(), listed.size()) << source.what << " lists one twice";
  }
}

}  // namespace
}  // namespace qn
