// The report for a person at a terminal: summaries wrapped to its width with
// units kept beside their numbers, and colour only when asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "commands/design_report.h"

namespace qn {
namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a character of several
// bytes is one column: "°C" is three bytes and two columns.
std::size_t columns_of(const std::string& line) {
  std::size_t width = 0;
  for (const char c : line) width += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  return width;
}

// Fills the caller's request in place, because design_report_text needs the same request beside
// the outcome.
DesignOutcome negative_15v_3a(DesignRequest& request) {
  request.kind = DesignKind::negative;
  request.vout = -15;
  request.iload = 3;
  Expected<DesignOutcome> run = run_design(request);
  EXPECT_TRUE(run) << run.failure().message;
  return std::move(run).value();
}

TEST(DesignReport, WrapsSummariesToTheTerminalAndKeepsUnitsWithNumbers) {
  DesignRequest request;
  const DesignOutcome outcome = negative_15v_3a(request);
  for (const int columns : {60, 80, 100}) {
    SCOPED_TRACE(columns);
    std::istringstream lines(design_report_text(request, outcome, {.colour = false, .columns = columns}));
    std::string line;
    int continuations = 0;
    while (std::getline(lines, line)) {
      // The tables of figures are set for 80 columns and are not wrapped.
      EXPECT_LE(columns_of(line), static_cast<std::size_t>(std::max(columns, 80))) << line;
      // A check begins with its status word and its wrapped lines with 32 spaces. These must fit
      // even at 60 columns, where a table may still reach 80.
      if (line.starts_with("  pass  ") || line.starts_with("  warn  ") || line.starts_with("  info  ") ||
          line.starts_with(std::string(32, ' '))) {
        EXPECT_LE(columns_of(line), static_cast<std::size_t>(columns)) << line;
      }
      // A unit at the start of a continuation means its number was left on the line above. The
      // space in "V " keeps longer words that begin with V from matching.
      if (line.starts_with(std::string(32, ' '))) {
        ++continuations;
        const std::string rest = line.substr(32);
        for (const char* unit : {"V ", "A ", "W ", "\u00b0C/W", "\u00b5F", "VA"})
          EXPECT_FALSE(rest.starts_with(unit)) << line;
      }
    }
    // Without a wrapped line at this width, the unit checks above would have tested nothing.
    EXPECT_GT(continuations, 0);
  }
  const std::string unwrapped = design_report_text(request, outcome, {});
  EXPECT_EQ(unwrapped.find(std::string("\n") + std::string(32, ' ')), std::string::npos);
  EXPECT_EQ(unwrapped.find("\x1b["), std::string::npos);
}

TEST(DesignReport, ColoursTheStatusWordsWhenAsked) {
  DesignRequest request;
  const DesignOutcome outcome = negative_15v_3a(request);
  const std::string text = design_report_text(request, outcome, {.colour = true});
  // The reset comes straight after the word, so the padding and the check's name stay uncoloured.
  EXPECT_NE(text.find("\x1b[33mwarn\x1b[0m  regulator-current"), std::string::npos) << text;
  EXPECT_NE(text.find("\x1b[32mpass\x1b[0m  input-max"), std::string::npos) << text;
}

}  // namespace
}  // namespace qn
