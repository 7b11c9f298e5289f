// quarnelis design --spice and --simulate: the netlist in a file or on
// standard output, the simulated figures beside the checks and in JSON, the
// verdict they change, and a simulator that cannot run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "commands/design_command_fixture.h"
#include "support/run_executable.h"
#include "support/temporary_directory.h"

namespace qn {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::run_executable;
using testing::TemporaryDirectory;

using testing::file_text;

// Adds fake simulators to the shared command fixture. Each is a shell script in a directory of its
// own under the test's temporary directory, and a test selects one by passing that directory as
// the command's PATH.
class DesignSimulate : public testing::DesignCommandRun {
 protected:
  // A directory on the PATH holding only a stand-in `ngspice` that does `body`.
  std::string path_with_fake_ngspice(const std::string& name, const std::string& body) {
    const fs::path bin = drive.path() / name;
    fs::create_directories(bin);
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before anything runs it. With PATH reduced to this directory, a body has to make do with
    // what the shell has built in, such as echo, printf and exit.
    std::ofstream(bin / "ngspice") << "#!/bin/sh\n" << body << "\n";
    // A newly written file has no execute permission, and the script cannot be started as a
    // program without it.
    fs::permissions(bin / "ngspice", fs::perms::owner_all);
    return bin.string();
  }
};

// The designs keep one order of arguments, kind, --vout, its value, --iload, its value, because
// the JSON test reads the load current at index 4 for its trace.
const std::vector<std::string> twelve_volt = {"positive", "--vout", "12", "--iload", "0.5"};
const std::vector<std::string> minus_fifteen = {"negative", "--vout", "-15", "--iload", "3"};
const std::vector<std::string> nine_volt = {"adjustable", "--vout", "9", "--iload", "2"};

// Takes the arguments by value, so the shared designs stay unchanged when a test adds its own
// options at the end.
std::vector<std::string> with(std::vector<std::string> arguments, const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

TEST_F(DesignSimulate, TheNetlistGoesToAFileOrAloneToStandardOutput) {
  const fs::path file = drive.path() / "stage.cir";
  const auto written = design(with(nine_volt, {"--spice", file.string()}));
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_NE(written.out.find("Checks at"), std::string::npos);  // the report as ever
  const std::string netlist = file_text(file);
  EXPECT_TRUE(netlist.starts_with("* Quarnelis: 9 V 2 A adjustable regulator stage (LM317T with 2N3791)\n"));
  EXPECT_NE(netlist.find("\n.param pot_ohm=2000 r2_setting=1473.8510301109352\n"), std::string::npos);

  // With "-" the netlist takes the place of the report on standard output. Equality with the file
  // shows that no report text is mixed in.
  const auto piped = design(with(nine_volt, {"--spice", "-"}));
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, netlist);

  // ngspice takes the file as it is.
  const auto simulated = run_executable("/usr/bin/ngspice", {"-b", "-n", file.string()});
  // -b runs ngspice in batch mode and -n keeps a user's .spiceinit from changing the result. The
  // figure looked for next must begin a line of the simulator's own output.
  EXPECT_EQ(simulated.status, 0) << simulated.out << simulated.err;
  EXPECT_NE(simulated.out.find("\ninput_trough"), std::string::npos) << simulated.out;
}

TEST_F(DesignSimulate, ANetlistThatCannotBeWrittenIsRefusedBeforeAnyWork) {
  const fs::path picture = drive.path() / "stage.png";
  struct Case {
    std::string spice;
    std::string says;
  };
  // Each case breaks the --spice path in a different way while asking for a valid picture and a
  // simulation too. The missing picture afterwards shows that the path was refused before other
  // output was written.
  const Case cases[] = {
      {(drive.path() / "missing" / "stage.cir").string(), "does not exist"},
      {"/proc/stage.cir", "cannot be written"},  // read-only even to root
      {drive.path().string(), "is a directory"},
      {picture.string(), "--spice and --picture name the same file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spice);
    const auto result = design(with(twelve_volt, {"--picture", picture.string(), "--spice", c.spice, "--simulate"}));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    // One newline means the refusal is a single line, with no second message after it.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    EXPECT_FALSE(fs::exists(picture));
  }
}

const std::vector<std::string> five_volt_eleven = {"positive", "--vout", "5", "--iload", "11"};
// A transformer too low for the stage: it drops out at low mains.
const std::vector<std::string> twelve_volt_low_secondary = {
    "positive", "--vout", "12", "--iload", "0.5", "--transformer", "12", "--transformer-va", "20"};

TEST_F(DesignSimulate, TheSimulatedFiguresStandBesideTheChecks) {
  const auto result = design(with(minus_fifteen, {"--simulate"}));
  // The 7915 carries 1.23 A of its rated 1 A: within its typical current limit, as the model said.
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string& out = result.out;
  // Finds a check by its name between spaces and returns the whole line below it, where the
  // simulated figure is expected. A check that is not in the report gives an empty string, so the
  // starts_with expectations then fail.
  const auto line_after = [&](const std::string& check) {
    const std::size_t at = out.find("  " + check + " ");
    if (at == std::string::npos) return std::string();
    const std::size_t next = out.find('\n', at) + 1;
    return out.substr(next, out.find('\n', next) - next);
  };
  // The 32 spaces put the simulated figure under the check's summary, in the same column as a
  // wrapped line.
  EXPECT_TRUE(
      line_after("headroom").starts_with(std::string(32, ' ') + "simulated: at low mains the input falls to 18.1"))
      << out;
  EXPECT_TRUE(line_after("regulator-current").starts_with(std::string(32, ' ') + "simulated: 1.23")) << out;
  EXPECT_NE(out.find("  warn  regulator-current       1.25 A through the 7915"), std::string::npos) << out;
  EXPECT_NE(line_after("pass-transistor-current").find("simulated: 1.7"), std::string::npos) << out;
  // The diode's check has no simulated figure beneath it, and a design that keeps regulating gets
  // no "simulation" row of its own. The 5 V 11 A design below does get that row, as a fail.
  EXPECT_EQ(line_after("diode-rating").find("simulated"), std::string::npos);
  EXPECT_EQ(out.find("simulation    "), std::string::npos) << out;
  EXPECT_TRUE(out.ends_with("\nVerdict: warn\n"));

  // A regulator that current-limits is said to, not to drop out.
  const auto limited = design(with(five_volt_eleven, {"--simulate"}));
  // Status 5 goes with the failed verdict. The message must name current limiting as the cause,
  // since "drops out" would send the reader to the transformer instead of the load.
  ASSERT_EQ(limited.status, 5) << limited.err;
  EXPECT_NE(limited.out.find("  fail  simulation              the simulated output falls to "), std::string::npos)
      << limited.out;
  EXPECT_NE(limited.out.find("V at low mains: the 7805 current-limits at "), std::string::npos) << limited.out;
  EXPECT_EQ(limited.out.find("drops out"), std::string::npos) << limited.out;
}

TEST_F(DesignSimulate, JsonCarriesASimulationObjectAndItsVerdict) {
  struct Case {
    const std::vector<std::string>* design;
    int status;
    const char* verdict;
    bool regulates;
    std::vector<std::string> falls;  // at low, nominal, high mains
    bool boosted;
  };
  // The four designs cover a pass, a warning that still exits with 0, a current limit at all three
  // mains levels and a dropout at low mains alone. The last two turn the verdict to fail with
  // status 5.
  const Case cases[] = {
      {&twelve_volt, 0, "pass", true, {"", "", ""}, false},
      {&minus_fifteen, 0, "warn", true, {"", "", ""}, true},
      {&five_volt_eleven, 5, "fail", false, {"current-limit", "current-limit", "current-limit"}, true},
      {&twelve_volt_low_secondary, 5, "fail", false, {"dropout", "", ""}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.design->front() + " " + (*c.design)[4]);
    const auto result = design(with(*c.design, {"--simulate", "--format", "json"}));
    ASSERT_EQ(result.status, c.status) << result.err;
    const json report = json::parse(result.out);
    const json& simulation = report["simulation"];
    EXPECT_EQ(simulation["regulates"], c.regulates);
    EXPECT_EQ(report["verdict"], c.verdict);
    std::size_t failures = 0;
    const char* levels[] = {"low", "nominal", "high"};
    for (std::size_t i = 0; i < 3; ++i) {
      const json& figures = simulation["levels"][levels[i]];
      EXPECT_GT(figures["input_peak_v"].get<double>(), figures["input_trough_v"].get<double>());
      // The pass transistor's current is a number just for the boosted designs, those with a pass
      // transistor beside the regulator.
      EXPECT_EQ(figures["pass_a"].is_number(), c.boosted);
      EXPECT_GE(figures["cycles"].get<int>(), 3);
      if (c.falls[i].empty()) {
        EXPECT_TRUE(figures["output_fall"].is_null()) << levels[i];
      } else {
        EXPECT_EQ(figures["output_fall"], c.falls[i]) << levels[i];
        ++failures;
      }
    }
    // The list of failures has one entry for each level whose output falls: three for 5 V 11 A,
    // one for the low transformer and none for the first two designs.
    EXPECT_EQ(simulation["failures"].size(), failures);
    // The reservoir simulated is the supply's, its figures written as the supply's are, unrounded.
    const json& reservoir = report["supply"]["reservoir"];
    EXPECT_EQ(simulation["reservoir_uf"], reservoir["capacitance_uf"]);
    EXPECT_EQ(simulation["reservoir_low_mains_uf"], reservoir["minimum_uf"]);
    // Lower mains must leave a lower trough on the reservoir, which would catch the levels being
    // swapped.
    EXPECT_LT(simulation["levels"]["low"]["input_trough_v"].get<double>(),
              simulation["levels"]["high"]["input_trough_v"].get<double>());
  }
  // The 12 V design fixes the actual numbers: 4700 uF nominal and 3760 uF at low mains, which is
  // 4700 times 0.8.
  const json twelve = json::parse(design(with(twelve_volt, {"--simulate", "--format", "json"})).out);
  EXPECT_EQ(twelve["simulation"]["reservoir_uf"], 4700.0);
  EXPECT_EQ(twelve["simulation"]["reservoir_low_mains_uf"], 3760.0);
}

TEST_F(DesignSimulate, ASimulatorThatCannotRunLeavesTheRestOfTheOutput) {
  // The same design without --simulate is the baseline. Each failing simulator below must leave
  // standard output identical to it, in text and in JSON, and show itself through status 7 and the
  // message on standard error.
  const auto plain = design(twelve_volt);
  const auto plain_json = design(with(twelve_volt, {"--format", "json"}));
  struct Case {
    const char* name;
    std::string path;
    std::string says;
  };
  const Case cases[] = {
      {"missing", (drive.path() / "empty").string(),
       "quarnelis design: cannot simulate: ngspice was not found on the PATH (install the Debian package ngspice)\n"},
      {"failing", path_with_fake_ngspice("failing", "echo 'Error: no such device model'; exit 1"),
       "quarnelis design: cannot simulate: ngspice failed: Error: no such device model (low, nominal and high "
       "mains)\n"},
      {"silent", path_with_fake_ngspice("silent", "exit 0"),
       "quarnelis design: cannot simulate: ngspice reported nothing (low mains)\n"},
      {"figureless", path_with_fake_ngspice("figureless", "echo qn_level low"),
       "quarnelis design: cannot simulate: ngspice reported no input_trough (low mains)\n"},
      {"no number", path_with_fake_ngspice("no-number", "echo qn_level low; echo 'input_trough = nan'"),
       "quarnelis design: cannot simulate: ngspice reported input_trough as nan (low mains)\n"},
      // A title for the window and a cleared screen, had the terminal been given them.
      // A raw 8-bit CSI is no UTF-8 and stands for U+FFFD; the same as a character (U+009B) is a control.
      {"hostile",
       path_with_fake_ngspice("hostile", "printf 'Error: \\033]0;owned\\007\\033[2Jbad\\233H\\302\\233J\\n'; exit 1"),
       "quarnelis design: cannot simulate: ngspice failed: Error: ?]0;owned??[2Jbad\xef\xbf\xbdH?J "
       "(low, nominal and high mains)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto text = design(with(twelve_volt, {"--simulate"}), {{"PATH", c.path}});
    EXPECT_EQ(text.status, 7);
    EXPECT_EQ(text.out, plain.out);
    EXPECT_EQ(text.err, c.says);
    // JSON on standard output has to stay parseable, so the failed simulation adds nothing to it
    // and the status alone tells a script.
    const auto json_report = design(with(twelve_volt, {"--simulate", "--format", "json"}), {{"PATH", c.path}});
    EXPECT_EQ(json_report.status, 7);
    EXPECT_EQ(json_report.out, plain_json.out);
  }
}

// A value given to the flag is a usage error with status 2, not quietly ignored.
TEST_F(DesignSimulate, SimulateIsAFlag) {
  const auto result = design(with(twelve_volt, {"--simulate=yes"}));
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("--simulate takes no value"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace qn
