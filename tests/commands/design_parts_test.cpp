// Parts named on the command line, the search for stages that work, and the
// picture of the supply.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "commands/design_command_fixture.h"
#include "support/missing_component.h"
#include "support/run_executable.h"

namespace qn {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::file_text;

class DesignParts : public testing::DesignCommandRun {};

using testing::check_of;

TEST_F(DesignParts, ChosenPartsAreTheDesignsEverywhere) {
  // The tables choose a 78H12 for 12 V 5 A, which no heatsink keeps cool.
  const json tables = design_json({"positive", "--vout", "12", "--iload", "5"}, 5);
  EXPECT_EQ(tables["regulator"], "78H12");
  const json chosen = design_json({"positive", "--vout", "12", "--iload", "5", "--regulator", "78S12", "--transistor",
                                   "MJ2955", "--bridge", "KBPC2504"},
                                  0);
  EXPECT_EQ(chosen["regulator"], "78S12");
  EXPECT_EQ(chosen["transistor"], "MJ2955");
  EXPECT_EQ(chosen["supply"]["bridge"]["part"], "KBPC2504");
  EXPECT_EQ(check_of(chosen, "bridge")["part"], "KBPC2504");
  EXPECT_NE(
      std::find(chosen["parts_list"].begin(), chosen["parts_list"].end(), json({{"label", "Q1"}, {"value", "MJ2955"}})),
      chosen["parts_list"].end())
      << chosen["parts_list"].dump();
  // The netlist carries them too.
  const auto netlist = design(
      {"positive", "--vout", "12", "--iload", "5", "--regulator", "78S12", "--transistor", "MJ2955", "--spice", "-"});
  EXPECT_NE(netlist.out.find("qn_78Sxx"), std::string::npos);
  EXPECT_NE(netlist.out.find("XQ1 q1_c q1_b input qn_MJ2955"), std::string::npos);
  // Taking the pass transistor away is allowed; the checks then say what it costs.
  const json alone =
      design_json({"positive", "--vout", "12", "--iload", "5", "--regulator", "7812", "--transistor", "none"}, 5);
  EXPECT_EQ(alone["transistor"], nullptr);
  EXPECT_EQ(check_of(alone, "regulator-current")["status"], "fail");
}

TEST_F(DesignParts, PartsThatCannotServeAreRefused) {
  struct Case {
    std::vector<std::string> more;
    const char* says;
  };
  const Case cases[] = {
      {{"--regulator", "7805"}, "--regulator '7805' cannot serve this design: give 78L12, 7812"},
      {{"--regulator", "7912"}, "--regulator '7912' cannot serve this design"},
      {{"--regulator", "LM9999"}, "--regulator 'LM9999' is not a part the program knows"},
      {{"--regulator", "78\n12"}, "--regulator '78\\n12' is not a part the program knows"},
      {{"--transistor", "2N3055"}, "--transistor '2N3055' is of the other polarity for this design: give 2N3791, "},
      {{"--transistor", "2x2N3055"}, "--transistor '2x2N3055' is of the other polarity for this design"},
      {{"--transistor", "3xMJ2955"},
       "--transistor '3xMJ2955' puts more than two in parallel, which the program does "
       "not design: give 2N3791, MJ2955 or TIP2955 (or two in parallel: 2x2N3791, "
       "2xMJ2955, 2xTIP2955), or none"},
      {{"--bridge", "W04"}, "--bridge 'W04' is not a bridge the program knows"},
      {{"--regulator", "7812", "--regulator", "78S12"}, "--regulator is given twice"},
      {{"--suggest", "0"}, "--suggest '0' is not accepted: give how many stages, 1 to 20"},
      {{"--suggest", "1000"}, "--suggest '1000' is not accepted"},
      {{"--suggest", "2.5"}, "--suggest '2.5' is not accepted"},
      {{"--plot", "supply.pdf"}, "--plot 'supply.pdf' is not accepted: give a file name ending in .svg or .png"},
      {{"--sense-resistor", "2"}, "--sense-resistor '2' is not accepted: give an E12 value in ohms from 0.1 to 10"},
      {{"--sense-resistor", "12"}, "--sense-resistor '12' is not accepted"},
      {{"--sense-resistor", "0.082"}, "--sense-resistor '0.082' is not accepted"},
      {{"--sense-resistor", "2.2ohm"}, "--sense-resistor '2.2ohm' is not accepted"},
      {{"--sense-resistor", "-2.2"}, "--sense-resistor '-2.2' is not accepted"},
      {{"--sense-resistor", "2.2", "--sense-resistor", "3.3"}, "--sense-resistor is given twice"},
      // The tables give 12 V 5 A no pass transistor; --transistor none takes one away.
      {{"--sense-resistor", "2.2"}, "--sense-resistor needs a pass transistor, and this stage has none"},
      {{"--transistor", "none", "--sense-resistor", "2.2"}, "--sense-resistor needs a pass transistor"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {
        "positive", "--vout", "12", "--iload", "5", "--picture", (drive.path() / "p.png").string()};
    arguments.insert(arguments.end(), c.more.begin(), c.more.end());
    const auto result = design(arguments);
    SCOPED_TRACE(c.more.front() + " " + c.more.back());
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.out.empty());
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(drive.path() / "p.png"));
  }
}

TEST_F(DesignParts, SuggestFindsStagesThatPassAndTheirCommandsMakeThem) {
  const json report = design_json({"positive", "--vout", "12", "--iload", "5", "--suggest", "2"}, 5);
  EXPECT_EQ(report["verdict"], "fail");  // the tables' design keeps its status
  ASSERT_EQ(report["suggestions"].size(), 2u);
  EXPECT_GT(report["suggestions_tried"].get<int>(), 50);
  EXPECT_TRUE(report["suggestions_note"].is_null());
  for (const json& stage : report["suggestions"]) {
    EXPECT_EQ(stage["verdict"], "pass");
    for (const json& check : stage["checks"]) EXPECT_NE(check["status"], "fail") << check.dump();
    // The suggestion's own command line makes that stage, and it passes.
    std::string command = stage["command"];
    ASSERT_TRUE(command.starts_with("quarnelis design "));
    std::vector<std::string> words;
    for (std::size_t at = std::string("quarnelis design ").size(); at < command.size();) {
      const std::size_t end = std::min(command.find(' ', at), command.size());
      words.push_back(command.substr(at, end - at));
      at = end + 1;
    }
    const json made = design_json(words, 0);
    EXPECT_EQ(made["verdict"], "pass");
    EXPECT_EQ(made["regulator"], stage["regulator"]);
    EXPECT_EQ(made["supply"]["bridge"]["part"], stage["bridge"]);
  }
  const auto text = design({"positive", "--vout", "12", "--iload", "5", "--suggest"});
  EXPECT_NE(text.out.find("\nSuggested stage 1 of "), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("\nSuggested stage 2 of "), std::string::npos);

  // Where nothing passes, it says what stops every stage, and the status is still the design's.
  const json none = design_json({"positive", "--vout", "24", "--iload", "2", "--suggest", "3"}, 5);
  EXPECT_TRUE(none["suggestions"].empty());
  EXPECT_NE(none["suggestions_note"].get<std::string>().find("input-max"), std::string::npos);
}

// The words of a suggestion's command line, after "quarnelis design".
std::vector<std::string> command_words(const std::string& command) {
  std::vector<std::string> words;
  for (std::size_t at = std::string("quarnelis design ").size(); at < command.size();) {
    const std::size_t end = std::min(command.find(' ', at), command.size());
    words.push_back(command.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// Two in parallel: named 2xPART, counted in JSON, their emitter resistors in
// the parts list and checked, and the picture said to draw them as one.
TEST_F(DesignParts, TwoInParallelAreNamedCountedAndListed) {
  const fs::path picture = drive.path() / "pair.png";
  const std::vector<std::string> pair = {"positive", "--vout",       "5",        "--iload",  "10",      "--regulator",
                                         "78T05",    "--transistor", "2x2N3791", "--bridge", "KBPC2504"};
  std::vector<std::string> with_picture = pair;
  with_picture.insert(with_picture.end(), {"--picture", picture.string()});
  const json report = design_json(with_picture, 0);
  EXPECT_EQ(report["transistor"], "2N3791");
  EXPECT_EQ(report["transistor_count"], 2);
  const json& parts = report["parts_list"];
  EXPECT_NE(std::find(parts.begin(), parts.end(), json({{"label", "Q1"}, {"value", "2x2N3791"}})), parts.end());
  EXPECT_EQ(parts.back(), json({{"label", "RE"}, {"value", "0.082\u03a9 5 W in each emitter"}})) << parts.dump();
  EXPECT_EQ(check_of(report, "emitter-resistors")["ohm"], 0.082);
  EXPECT_EQ(check_of(report, "emitter-resistors")["rating_w"], 5.0);
  EXPECT_EQ(check_of(report, "pass-transistor-current")["count"], 2.0);
  EXPECT_NE(report["picture_note"].get<std::string>().find("draws the two 2N3791s in parallel as one Q1"),
            std::string::npos);
  EXPECT_TRUE(fs::file_size(picture) > 0);
  const auto text = design(with_picture);
  EXPECT_NE(text.out.find("\n  RE     0.082\u03a9 5 W in each emitter\n  (the picture draws the two 2N3791s"),
            std::string::npos)
      << text.out;
  // Without a picture there is nothing to say of it; one transistor is counted as one, none as none.
  EXPECT_FALSE(design_json(pair, 0).contains("picture_note"));
  const json one = design_json({"positive", "--vout", "12", "--iload", "3", "--transistor", "MJ2955"}, 0);
  EXPECT_EQ(one["transistor_count"], 1);
  EXPECT_EQ(one["parts_list"].back()["label"], "Q1");
  EXPECT_TRUE(
      design_json({"positive", "--vout", "12", "--iload", "3", "--transistor", "MJ2955", "--picture", picture.string()},
                  0)["picture_note"]
          .is_null());
  EXPECT_EQ(design_json({"positive", "--vout", "12", "--iload", "0.5"}, 0)["transistor_count"], 0);
}

bool ngspice_missing() { return std::system("command -v ngspice >/dev/null 2>&1") != 0; }

// At −15 V 3 A the 0.6 Ω sense resistor leaves the regulator above its
// rating whatever the parts: the suggestion chooses a larger one, passes
// every check, and its own command line makes that stage, with the resistor
// in the parts list, the netlist and the checks, and regulates at low mains.
// Requests whose tables' design fails or warns: the best suggestion passes
// every check, and its own command, simulated, regulates at low mains.
TEST_F(DesignParts, WhereTheTablesDesignFailsTheSuggestionPassesAndRegulates) {
  struct Case {
    std::vector<std::string> request;
    int tables_status;  // 5: a check fails; 0: it only warns
    double vout;
  };
  const Case cases[] = {
      {{"positive", "--vout", "12", "--iload", "5"}, 5, 12}, {{"positive", "--vout", "12", "--iload", "0.05"}, 5, 12},
      {{"positive", "--vout", "5", "--iload", "0.1"}, 5, 5}, {{"negative", "--vout", "-15", "--iload", "3"}, 0, 15},
      {{"positive", "--vout", "15", "--iload", "5"}, 5, 15},
  };
  const bool simulate = !ngspice_missing();
  for (const Case& c : cases) {
    std::vector<std::string> words = c.request;
    SCOPED_TRACE(words[0] + " " + words[2] + " V " + words[4] + " A");
    words.push_back("--suggest");
    const json report = design_json(words, c.tables_status);
    EXPECT_NE(report["verdict"], "pass");
    ASSERT_EQ(report["suggestions"].size(), 1u);
    const json& stage = report["suggestions"][0];
    EXPECT_EQ(stage["verdict"], "pass");
    std::vector<std::string> made = command_words(stage["command"]);
    EXPECT_EQ(design_json(made, 0)["verdict"], "pass") << stage["command"];
    if (!simulate) continue;
    made.push_back("--simulate");
    const json simulated = design_json(made, 0);
    EXPECT_EQ(simulated["simulation"]["regulates"], true) << stage["command"];
    EXPECT_GE(std::fabs(simulated["simulation"]["levels"]["low"]["output_min_v"].get<double>()), 0.99 * c.vout);
  }
  if (!simulate) QN_SKIP_OUTSIDE_CI("ngspice is not installed");
}

TEST_F(DesignParts, ASuggestionWithALargerSenseResistorPassesAndRegulates) {
  const json report = design_json({"negative", "--vout", "-15", "--iload", "3", "--suggest"}, 0);
  EXPECT_EQ(check_of(report, "regulator-current")["status"], "warn");  // the tables' 7915 and 0.6 Ω
  EXPECT_EQ(report["sense_ohm"], 0.6);
  ASSERT_EQ(report["suggestions"].size(), 1u);
  const json& stage = report["suggestions"][0];
  EXPECT_EQ(stage["verdict"], "pass");
  for (const json& check : stage["checks"]) {
    EXPECT_TRUE(check["status"] == "pass" || check["status"] == "info") << check.dump();
  }
  ASSERT_TRUE(stage["sense_ohm"].is_number());
  const double ohms = stage["sense_ohm"];
  EXPECT_GT(ohms, 0.6);
  const std::string command = stage["command"];
  const std::string shown = command.substr(command.find(" --sense-resistor ") + 18);
  EXPECT_EQ(std::stod(shown), ohms) << command;

  std::vector<std::string> words = command_words(command);
  const json made = design_json(words, 0);
  EXPECT_EQ(made["verdict"], "pass");
  EXPECT_EQ(made["sense_ohm"], ohms);
  const std::string r1 = shown.substr(shown.starts_with("0.") ? 1 : 0) + "\u03a9";
  EXPECT_NE(std::find(made["parts_list"].begin(), made["parts_list"].end(), json({{"label", "R1"}, {"value", r1}})),
            made["parts_list"].end())
      << made["parts_list"].dump();
  EXPECT_NE(
      check_of(made, "sense-resistor")["summary"].get<std::string>().find(" in the " + shown + " \u03a9 resistor"),
      std::string::npos);
  EXPECT_LE(check_of(made, "regulator-current")["value_a"].get<double>(), 0.5 * 1.0 * (1 + 1e-6));
  words.insert(words.end(), {"--spice", "-"});
  EXPECT_NE(design(words).out.find("\nR1 input reg_in " + shown + "\n"), std::string::npos);

  if (ngspice_missing()) QN_SKIP_OUTSIDE_CI("ngspice is not installed");
  words = command_words(command);
  words.push_back("--simulate");
  const json simulated = design_json(words, 0);
  EXPECT_EQ(simulated["verdict"], "pass");
  EXPECT_EQ(simulated["simulation"]["regulates"], true);
  EXPECT_TRUE(simulated["simulation"]["failures"].empty());
  EXPECT_GE(simulated["simulation"]["levels"]["low"]["output_min_v"].get<double>(), 0.99 * 15);
}

// At 5 V 10 A the tables' design fails and no one transistor serves; the
// best suggestion has two in parallel, passes every check, and its own
// command line, simulated, regulates at low mains.
TEST_F(DesignParts, ASuggestionOnlyTwoInParallelServePassesAndRegulates) {
  const json report = design_json({"positive", "--vout", "5", "--iload", "10", "--suggest"}, 5);
  ASSERT_EQ(report["suggestions"].size(), 1u);
  const json& stage = report["suggestions"][0];
  EXPECT_EQ(stage["verdict"], "pass");
  EXPECT_EQ(stage["transistor_count"], 2);
  for (const json& check : stage["checks"]) {
    EXPECT_TRUE(check["status"] == "pass" || check["status"] == "info") << check.dump();
  }
  const std::string command = stage["command"];
  EXPECT_NE(command.find(" --transistor 2x" + stage["transistor"].get<std::string>() + " "), std::string::npos)
      << command;
  std::vector<std::string> words = command_words(command);
  words.push_back("--simulate");
  const json made = design_json(words, 0);
  EXPECT_EQ(made["verdict"], "pass");
  EXPECT_EQ(made["simulation"]["regulates"], true);
  EXPECT_TRUE(made["simulation"]["failures"].empty());
  const json& low = made["simulation"]["levels"]["low"];
  EXPECT_GE(low["output_min_v"].get<double>(), 0.99 * 5);
  // The larger share, simulated, is what the check graded: within the model's.
  EXPECT_LE(low["pass_share_a"].get<double>(), check_of(made, "pass-transistor-current")["value_a"].get<double>());
}

TEST_F(DesignParts, ThePlotIsWrittenAsItsNameSays) {
  const fs::path svg = drive.path() / "supply.svg";
  const fs::path png = drive.path() / "supply.png";
  for (const fs::path& file : {svg, png}) {
    const auto result = design({"positive", "--vout", "12", "--iload", "0.5", "--plot", file.string()});
    ASSERT_EQ(result.status, 0) << result.err;
  }
  EXPECT_NE(file_text(svg).find("<svg"), std::string::npos);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, png.c_str()), 0) << image.message;
  EXPECT_EQ(image.width, 960u);
  png_image_free(&image);
  // One file for two outputs is refused before anything is written.
  const auto same = design({"positive", "--vout", "12", "--iload", "0.5", "--plot",
                            (drive.path() / "both.png").string(), "--picture", (drive.path() / "both.png").string()});
  EXPECT_EQ(same.status, 2);
  EXPECT_FALSE(fs::exists(drive.path() / "both.png"));
}

// Colour is for a terminal unless asked for: --color always gives it to a
// pipe, never takes it from anything, and another word is refused.
TEST_F(DesignParts, ColourAsAsked) {
  const std::vector<std::string> twelve = {"positive", "--vout", "12", "--iload", "0.5"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> arguments = twelve;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return design(arguments);
  };
  EXPECT_EQ(with({}).out.find("\x1b["), std::string::npos);  // a pipe, by default none
  EXPECT_NE(with({"--color", "always"}).out.find("\x1b[32mpass\x1b[0m  transformer"), std::string::npos);
  EXPECT_EQ(with({"--color", "never"}).out.find("\x1b["), std::string::npos);
  const auto refused = with({"--color", "sometimes"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("--color 'sometimes' is not accepted: give auto, always or never"), std::string::npos);
}

}  // namespace
}  // namespace qn
