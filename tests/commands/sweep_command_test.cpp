// quarnelis sweep: each line the design command's own report of that design,
// in the order of the lists whatever the threads do; CSV with the main
// figures; refusals as lines; bad input refused before anything is written;
// and an interrupted sweep's lines whole.
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "commands/design_command_fixture.h"
#include "support/child_process.h"
#include "support/svg_reader.h"

namespace qn {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::file_text;

// Runs the sweep subcommand as a child process and reads back its standard output, standard error,
// exit status and map files. What a line should say is not written out here: the JSON lines are
// held against separate runs of the design command, and the CSV against the JSON lines of the same
// family. Two small readers split the output into lines and CSV fields for these comparisons. The
// last two tests fork and exec by hand, since they need a signal sent in the middle of a run and a
// pipe with no reader.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The fields of one CSV line, quotes undone.
std::vector<std::string> csv_fields(const std::string& line) {
  // Starts with one empty field, so that a line ending in a comma yields a last empty field and
  // the count is one more than the commas outside quotes.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Must come before the plain quote case: a doubled quote inside quotes is one literal quote,
    // and the extra step skips its second half. So "a ""b"", c" reads as the single field a "b",
    // c.
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// Builds on the design fixture so that a test can run design() beside sweep() and compare the two.
class SweepCommand : public testing::DesignCommandRun {
 protected:
  // Takes the arguments by value because the subcommand's name is put in front of them. Colour is
  // turned off so that output can be compared as plain text.
  testing::RunResult sweep(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "sweep");
    return testing::run_executable(QN_EXECUTABLE, arguments,
                                   {{"QUARNELIS_DRIVE_C", drive.path().string()}, {"NO_COLOR", "1"}});
  }

  // Holds the maps and captured output, apart from the drive. GoogleTest makes a new fixture for
  // each test, so one test's files are not counted in another.
  testing::TemporaryDirectory scratch;
};

// The position of the arguments matters: the kind comes first, then --vout, its list, --iload and
// its list. Whatever follows from index 5 on is handed unchanged to the single design too.
struct Family {
  std::vector<std::string> arguments;                        // after "sweep"
  std::vector<std::pair<std::string, std::string>> designs;  // vout and iload, in the order expected
};

// The designs are written out by hand, voltage outermost and current innermost, so they check both
// the expansion of a range and the order. For example 15:17:1 must give 15, 16 and 17.
const Family families[] = {
    {{"positive", "--vout", "5,7,12", "--iload", "0.5,3"},
     {{"5", "0.5"}, {"5", "3"}, {"7", "0.5"}, {"7", "3"}, {"12", "0.5"}, {"12", "3"}}},
    {{"adjustable", "--vout", "1:3:1", "--iload", "0.05,2", "--ambient", "60"},
     {{"1", "0.05"}, {"1", "2"}, {"2", "0.05"}, {"2", "2"}, {"3", "0.05"}, {"3", "2"}}},
    {{"negative", "--vout", "-15", "--iload", "15:17:1", "--mains-hz", "60"},
     {{"-15", "15"}, {"-15", "16"}, {"-15", "17"}}},
    // 7812 serves only the 12 V design: the 5 V one is refused, naming what serves.
    {{"positive", "--vout", "5,12", "--iload", "1", "--regulator", "7812", "--ripple", "2"}, {{"5", "1"}, {"12", "1"}}},
};

// Each line as the design command reports that design, refusal for refusal.
TEST_F(SweepCommand, EachLineIsTheDesignCommandsReport) {
  for (const Family& family : families) {
    SCOPED_TRACE(family.arguments[0] + " " + family.arguments[2]);
    std::vector<std::string> arguments = family.arguments;
    arguments.insert(arguments.end(), {"--format", "jsonl", "--jobs", "3"});
    const auto result = sweep(arguments);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> lines = lines_of(result.out);
    ASSERT_EQ(lines.size(), family.designs.size());
    bool refused_seen = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto& [vout, iload] = family.designs[i];
      SCOPED_TRACE(vout + " V " + iload + " A");
      // Rebuilds the command line for one design: its own voltage and current replace the two
      // lists, and options such as --ambient 60 are carried over from index 5.
      std::vector<std::string> single = {family.arguments[0], "--vout", vout, "--iload", iload, "--format", "json"};
      single.insert(single.end(), family.arguments.begin() + 5, family.arguments.end());
      const auto alone = design(single);
      const json row = json::parse(lines[i]);
      // A refusal ends the design command with status 2, but in a sweep it is just one more row
      // and the sweep's own status stays 0.
      if (alone.status == 2) {
        refused_seen = true;
        // The reason is the design command's message without its 18-character prefix "quarnelis
        // design: " and its final newline, hence size less 19.
        EXPECT_EQ(
            row,
            json({{"format_version", 2},
                  {"design", family.arguments[0]},
                  {"vout", std::stod(vout)},
                  {"iload", std::stod(iload)},
                  {"refused", alone.err.substr(std::string("quarnelis design: ").size(), alone.err.size() - 19)}}));
      } else {
        ASSERT_TRUE(alone.status == 0 || alone.status == 5) << alone.err;
        EXPECT_EQ(row, json::parse(alone.out));
        // The report itself, less its line ends and indents.
        std::string flat;
        // Needs a character other than a space on each line of the report: on a blank line the
        // search finds nothing and substr throws.
        for (const std::string& line : lines_of(alone.out)) flat += line.substr(line.find_first_not_of(' '));
        // Stricter than the comparison of parsed values above, which overlooks the order of keys
        // and the way a number is spelled.
        EXPECT_EQ(lines[i], flat);
      }
    }
    // A positive family must have met at least one refusal, or the refusal branch above would have
    // gone untested without notice.
    EXPECT_TRUE(refused_seen || family.arguments[0] == "adjustable" || family.arguments[0] == "negative");
  }
}

// Asks for the same nine designs twice, as CSV (the format when none is given) and as JSON lines,
// then matches row i with CSV line i + 1, after the header.
TEST_F(SweepCommand, CsvCarriesTheMainFiguresOfEachReport) {
  const std::vector<std::string> family = {"positive", "--vout", "5,9,12", "--iload", "0.2,3,12"};
  std::vector<std::string> as_csv = family;
  as_csv.insert(as_csv.end(), {"--jobs", "4"});
  std::vector<std::string> as_json = family;
  as_json.insert(as_json.end(), {"--format", "jsonl"});
  const auto csv = sweep(as_csv);
  const auto jsonl = sweep(as_json);
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::vector<std::string> lines = lines_of(csv.out);
  const std::vector<std::string> rows = lines_of(jsonl.out);
  ASSERT_EQ(lines.size(), 10u);
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(lines[0],
            "kind,vout,iload,parts,transformer,reservoir,verdict,first_check,regulator_w,heatsink_c_per_w,refused");
  std::set<std::string> verdicts;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::vector<std::string> fields = csv_fields(lines[i + 1]);
    ASSERT_EQ(fields.size(), 11u) << lines[i + 1];
    const json report = json::parse(rows[i]);
    SCOPED_TRACE(lines[i + 1]);
    EXPECT_EQ(fields[0], "positive");
    // Compared exactly, so the CSV must print enough digits to read back as the same double as the
    // JSON.
    EXPECT_EQ(std::stod(fields[1]), report["vout"].get<double>());
    EXPECT_EQ(std::stod(fields[2]), report["iload"].get<double>());
    verdicts.insert(fields[6]);
    // A refused row has no supply, checks or regulator to compare, so the loop moves on before
    // reading them.
    if (report.contains("refused")) {
      EXPECT_EQ(fields[6], "refused");
      EXPECT_EQ(fields[10], report["refused"]);
      continue;
    }
    EXPECT_EQ(fields[3], report["regulator"].get<std::string>() +
                             (report["transistor"].is_null() ? "" : " + " + report["transistor"].get<std::string>()));
    const json& supply = report["supply"];
    double secondary = 0, va = 0, capacitance = 0, rating = 0;
    // The count of 2 needs the text between the numbers to match as well: without " V " after the
    // first, the second is not read.
    ASSERT_EQ(std::sscanf(fields[4].c_str(), "%lf V %lf VA", &secondary, &va), 2) << fields[4];
    EXPECT_EQ(secondary, supply["transformer"]["secondary_v"].get<double>());
    EXPECT_EQ(va, supply["transformer"]["va"].get<double>());
    ASSERT_EQ(std::sscanf(fields[5].c_str(), "%lf \u00b5F %lf V", &capacitance, &rating), 2) << fields[5];
    EXPECT_EQ(capacitance, supply["reservoir"]["capacitance_uf"].get<double>());
    EXPECT_EQ(rating, supply["reservoir"]["voltage_rating_v"].get<double>());
    EXPECT_EQ(fields[6], report["verdict"]);
    std::string first;
    for (const json& check : report["checks"]) {
      // The expected check is the first in report order whose status equals the verdict. With a
      // verdict of pass none is picked and the field must be empty.
      if (first.empty() && check["status"] == report["verdict"] && report["verdict"] != "pass") first = check["id"];
    }
    EXPECT_EQ(fields[7], first);
    const json& heat = testing::check_of(report, "regulator-heat");
    // Allows a tenth of a percent for rounding in the CSV: 10 W may be off by 0.01 W.
    EXPECT_NEAR(std::stod(fields[8]), heat["power_w"].get<double>(), 0.001 * heat["power_w"].get<double>());
    if (heat["heatsink_c_per_w"].is_null()) {
      EXPECT_EQ(fields[9], "");
    } else {
      // The figure may be negative, hence the absolute value; the added 1e-9 keeps the tolerance
      // above zero when the figure is 0.
      EXPECT_NEAR(std::stod(fields[9]), heat["heatsink_c_per_w"].get<double>(),
                  0.001 * std::abs(heat["heatsink_c_per_w"].get<double>()) + 1e-9);
    }
    EXPECT_EQ(fields[10], "");
  }
  // The family spans the verdicts, and 12 A is beyond a positive design.
  EXPECT_EQ(verdicts, (std::set<std::string>{"pass", "warn", "fail", "refused"}));
}

// The run with one job sets the reference text; the runs with 2, 7 and 16 jobs must match it byte
// for byte.
TEST_F(SweepCommand, TheLinesKeepTheOrderOfTheListsWhateverTheThreads) {
  const std::vector<std::string> family = {"adjustable",         "--vout",   "37:1.2:-0.7", "--iload",
                                           "0.01,5,0.5,1e-7,11", "--format", "jsonl"};
  std::string first;
  for (const char* jobs : {"1", "2", "7", "16"}) {
    std::vector<std::string> arguments = family;
    arguments.insert(arguments.end(), {"--jobs", jobs});
    const auto result = sweep(arguments);
    ASSERT_EQ(result.status, 0) << result.err;
    if (first.empty()) {
      first = result.out;
      const std::vector<std::string> lines = lines_of(first);
      // From 37 down by 0.7, 51 steps reach 1.3 and one more would pass 1.2, so there are 52
      // voltages, each with five currents: 260 lines.
      ASSERT_EQ(lines.size(), 52u * 5);
      // Every current of one voltage, then the next voltage: 37 V first, counting down.
      EXPECT_EQ(json::parse(lines[0])["vout"], 37.0);
      EXPECT_EQ(json::parse(lines[4])["iload"], 11.0);
      EXPECT_EQ(json::parse(lines[5])["vout"], 36.3);
      EXPECT_EQ(json::parse(lines.back())["vout"].get<double>(), 1.3);
    } else {
      EXPECT_EQ(result.out, first) << "with --jobs " << jobs;
    }
  }
}

// Some cases also name a map, so the check that none exists covers refusals that come while a map
// has been asked for.
TEST_F(SweepCommand, BadInputIsOneLineAndNothingIsWritten) {
  const fs::path map = scratch.path() / "map.svg";
  struct Case {
    std::vector<std::string> arguments;
    std::string says;
  };
  // The count in the message follows from the ranges: 1.2 to 37 by 0.01 is 3580 steps and so 3581
  // values, and 0.001 to 1 by 0.001 is 1000.
  const Case cases[] = {
      {{"positive", "--vout", "5,x", "--iload", "1"}, "--vout '5,x' is not accepted: give a number"},
      {{"positive", "--vout", "5", "--iload", "1:5:0"},
       "--iload '1:5:0' is not accepted: the step of a range cannot be 0"},
      {{"positive", "--vout", "24:5:1", "--iload", "1"}, "--vout '24:5:1' is not accepted: a step of 1 never gets"},
      {{"adjustable", "--vout", "1.2:37:0.01", "--iload", "0.001:1:0.001"},
       "--vout and --iload give 3581 \u00d7 1000 designs"},
      {{"positive", "--vout", "5", "--iload", "1", "--jobs", "0"}, "--jobs '0' is not accepted: give how many threads"},
      {{"positive", "--vout", "5", "--iload", "1", "--jobs", "many"}, "--jobs 'many' is not accepted"},
      {{"positive", "--vout", "5", "--iload", "1", "--format", "json"},
       "--format 'json' is not accepted: give csv or jsonl"},
      {{"positive", "--vout", "5", "--iload", "1", "--map", (scratch.path() / "map.jpg").string()},
       "--map '" + (scratch.path() / "map.jpg").string() +
           "' is not accepted: give a file name ending in .svg or .png"},
      {{"positive", "--vout", "5", "--iload", "1", "--map", (scratch.path() / "none" / "map.svg").string()},
       "--map cannot write " + (scratch.path() / "none" / "map.svg").string() + ": "},
      {{"positive", "--vout", "5", "--iload", "1", "--plot", "p.svg", "--map", map.string()},
       "--plot is for one design"},
      {{"positive", "--vout", "5", "--iload", "1", "--suggest"}, "--suggest is for one design"},
      {{"positive", "--vout", "5", "--iload", "1", "--picture", "p.png"}, "--picture is for one design"},
      {{"positive", "--vout", "5", "--iload", "1", "--simulate"}, "--simulate is for one design"},
      {{"positive", "--vout", "5", "--iload", "1", "--color", "never"}, "unknown option '--color'"},
      {{"positive", "--iload", "1"}, "--vout is missing"},
      {{"sideways", "--vout", "5", "--iload", "1"}, "unknown design 'sideways'"},
      {{"positive", "--vout", "5", "--iload", "1", "--ambient", "500", "--map", map.string()},
       "--ambient '500' is not accepted"},
      // A part that serves at none of the voltages is a mistake, not a family of refusals.
      {{"positive", "--vout", "5,9", "--iload", "1", "--regulator", "7812"}, "7812"},
      {{"positive", "--vout", "5", "--iload", "1", "--regulator", "7X05"}, "7X05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const auto result = sweep(c.arguments);
    EXPECT_EQ(result.status, 2);
    // An expected text under six characters, such as 7812, is only a part's name and may stand
    // anywhere in the message; longer ones must follow the prefix directly.
    EXPECT_TRUE(result.err.starts_with("quarnelis sweep: " + c.says) ||
                (c.says.size() < 6 && result.err.find(c.says) != std::string::npos))
        << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(fs::exists(map));
  }
}

// The map of the verdicts, each format read back by a real reader.
TEST_F(SweepCommand, TheMapIsWrittenAsItsNameSays) {
  const fs::path png = scratch.path() / "family.png";
  const fs::path svg = scratch.path() / "family.svg";
  for (const fs::path& file : {png, svg}) {
    // The currents are 0.1, 0.6, 1.1, 1.6, 2.1 and 2.6, as 3.1 would pass 3. Six voltages by six
    // currents and the header make 37 lines, still written to standard output beside the map.
    const auto result = sweep({"positive", "--vout", "5,9,12,15,24,7", "--iload", "0.1:3:0.5", "--map", file.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(lines_of(result.out).size(), 1u + 6 * 6);
  }
  const std::string bytes = file_text(png);
  // libpng's simplified reader needs the structure zeroed and its version set before the first
  // call; a return of 0 means failure, with the reason in message.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()), 0) << image.message;
  EXPECT_GT(image.width, 600u);
  png_image_free(&image);  // begun and not finished: what libpng holds is given back here
  EXPECT_TRUE(testing::xml_reader_takes_svg(svg));
  // Nothing of the map's temporary is left beside it.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch.path())) ++entries;
  EXPECT_EQ(entries, 2u);
}

// Ctrl-C or SIGTERM in the middle: the lines so far whole, the status the signal's.
TEST_F(SweepCommand, AnInterruptedSweepLeavesEveryLineWhole) {
  for (const int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal_number));
    const fs::path out = scratch.path() / "lines.jsonl";
    const fs::path err = scratch.path() / "stderr";
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Empties the stdio buffers, so the child does not start with a copy of output the parent has
    // yet to write.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(out_fd, 1);
      ::dup2(err_fd, 2);
      // A signal ignored by the parent stays ignored across exec, so the way the tests were
      // started could otherwise decide how the sweep meets it.
      for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(s, SIG_DFL);
      ::setenv("QUARNELIS_DRIVE_C", drive.path().c_str(), 1);
      ::execl(QN_EXECUTABLE, QN_EXECUTABLE, "sweep", "adjustable", "--vout", "1.2:37:0.01", "--iload", "0.01:11:0.05",
              "--format", "jsonl", "--jobs", "2", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out_fd);
    ::close(err_fd);
    // Holds the pid while a failing ASSERT may still leave the test early.
    testing::ChildReaper reaper{child};
    // Some lines out first, so the signal lands while lines are being written.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls the file's size until 200000 bytes are out. The deadline turns a stalled sweep into a
    // failure that shows its standard error, not an endless wait.
    while (fs::file_size(out) < 200000 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GE(fs::file_size(out), 200000u) << file_text(err);
    ASSERT_EQ(::kill(child, signal_number), 0);
    int status = 0;
    ASSERT_EQ(testing::wait_for_child(child, &status, 0), child);
    // The child has been waited for, so its pid may now belong to another process and must no
    // longer be acted on.
    reaper.pid = 0;
    // The sweep must exit by itself, not die of the signal: 130 for SIGINT (2) and 143 for SIGTERM
    // (15).
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal_number);
    EXPECT_EQ(file_text(err), std::string("quarnelis sweep: stopped by ") +
                                  (signal_number == SIGINT ? "SIGINT" : "SIGTERM") + "; every line written is whole\n");
    const std::string text = file_text(out);
    ASSERT_TRUE(text.ends_with("\n"));
    const std::vector<std::string> lines = lines_of(text);
    // Fewer lines than the full 3581 by 220 shows that the run was really cut short. The 220
    // currents come from 0.01 to 11 by 0.05, the last being 10.96.
    EXPECT_LT(lines.size(), 3581u * 220);
    std::vector<json> rows;
    for (const std::string& line : lines) rows.push_back(json::parse(line));  // throws on a line cut short
    // In order: every current of a voltage, then the next voltage.
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Currents repeat every 220 rows, so row 220 must carry the current of row 0.
      EXPECT_EQ(rows[i]["iload"], rows[i % 220]["iload"]) << i;
      if (i > 0) {
        // The voltage may rise only at a multiple of 220: row 220 is above row 219, and row 221 is
        // not above row 220.
        EXPECT_EQ(rows[i]["vout"] > rows[i - 1]["vout"], i % 220 == 0) << i;
      }
    }
  }
}

// Closes the pipe's read end before the fork, so neither process holds it and the sweep's writes
// have no reader from the start.
TEST_F(SweepCommand, AStandardOutputWhoseReaderHasGoneIsStatus8) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  ::close(pipe_ends[0]);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe_ends[1], 1);
    // Standard error goes to a file, so the message can be read after the child has ended.
    const int err_fd = ::open((scratch.path() / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err_fd, 2);
    ::signal(SIGPIPE, SIG_DFL);
    ::execl(QN_EXECUTABLE, QN_EXECUTABLE, "sweep", "positive", "--vout", "5,12", "--iload", "0.1:2:0.1",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipe_ends[1]);
  int status = 0;
  ASSERT_EQ(testing::wait_for_child(child, &status, 0), child);
  // SIGPIPE is at its default in the child, which would kill it on such a write, so a normal exit
  // shows that the program dealt with the signal itself.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 8);
  EXPECT_EQ(file_text(scratch.path() / "stderr"), "quarnelis sweep: cannot write to standard output\n");
}

}  // namespace
}  // namespace qn
