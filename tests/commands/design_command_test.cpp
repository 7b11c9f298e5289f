// quarnelis design as a shell user meets it: the worked examples figure by
// figure, the statuses, the table's troubles, bad input refused with one
// line and nothing written, and the picture equal to the scripted run's.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "commands/design_command_fixture.h"
#include "support/run_executable.h"
#include "support/table_bytes.h"
#include "support/temporary_directory.h"

namespace qn {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::run_executable;
using testing::TemporaryDirectory;

using testing::file_text;

class DesignCommand : public testing::DesignCommandRun {
 protected:
  json design_json(std::vector<std::string> arguments, int expected_status = 0) {
    arguments.insert(arguments.end(), {"--format", "json"});
    const auto result = design(arguments);
    EXPECT_EQ(result.status, expected_status) << result.err;
    return json::parse(result.out);
  }
};

const json& check_of(const json& report, const std::string& id) {
  for (const json& check : report["checks"]) {
    if (check["id"] == id) return check;
  }
  static const json missing;
  ADD_FAILURE() << "no check " << id;
  return missing;
}

TEST_F(DesignCommand, TheWorkedExamplesFigureByFigure) {
  struct Figure {
    const char* check;
    const char* key;
    double value;
    double tolerance;
    const char* status;
  };
  struct Example {
    std::vector<std::string> arguments;
    const char* verdict;
    std::vector<Figure> figures;
  };
  const Example examples[] = {
      {{"positive", "--vout", "12", "--iload", "0.5"},
       "pass",
       {{"input-max", "value_v", 19.8, 1e-9, "pass"},
        {"input-max", "limit_v", 35, 0, "pass"},
        {"headroom", "value_v", 1.0, 1e-9, "pass"},
        {"reservoir", "value_v", 2.2, 1e-9, "pass"},
        {"reservoir", "capacitance_uf", 2272.7, 0.05, "pass"},
        {"regulator-current", "value_a", 0.5, 0, "pass"},
        {"regulator-heat", "power_w", 3.4996, 1e-4, "pass"},
        {"regulator-heat", "heatsink_c_per_w", 18.29, 0.005, "pass"},
        {"diode-rating", "value_v", 19.8, 1e-9, "pass"},
        {"transformer", "secondary_v", 14.142, 0.001, "info"},
        {"transformer", "secondary_a", 0.805, 1e-9, "info"},
        {"transformer", "va", 11.38, 0.005, "info"}}},
      {{"negative", "--vout", "-15", "--iload", "3"},
       "warn",
       {{"input-max", "value_v", 26.4, 1e-9, "pass"},
        {"headroom", "value_v", 0.3, 1e-9, "warn"},
        {"reservoir", "value_v", 3.9, 1e-9, "pass"},
        {"reservoir", "capacitance_uf", 7692.3, 0.05, "pass"},
        {"regulator-current", "value_a", 1.2540, 1e-4, "warn"},
        {"regulator-heat", "power_w", 11.17, 0.005, "warn"},
        {"regulator-heat", "heatsink_c_per_w", 1.61, 0.005, "warn"},
        {"pass-transistor-current", "value_a", 1.746, 5e-4, "pass"},
        {"pass-transistor-current", "limit_a", 15, 0, "pass"},
        {"pass-transistor-heat", "power_w", 16.50, 0.005, "pass"},
        {"pass-transistor-heat", "heatsink_c_per_w", 4.65, 0.005, "pass"},
        {"sense-resistor", "power_w", 0.8167, 1e-4, "info"},
        {"sense-resistor", "rating_w", 2, 0, "info"},
        {"diode-rating", "value_v", 26.4, 1e-9, "pass"},
        {"transformer", "secondary_v", 18.38, 0.005, "info"},
        {"transformer", "secondary_a", 4.83, 1e-9, "info"},
        {"transformer", "va", 88.8, 0.05, "info"}}},
      {{"adjustable", "--vout", "9", "--iload", "2"},
       "warn",
       {{"input-max", "value_v", 16.5, 1e-9, "pass"},
        {"input-max", "limit_v", 40, 0, "pass"},
        {"headroom", "value_v", 2.8, 1e-9, "pass"},
        {"reservoir", "value_v", 1.3, 1e-9, "pass"},
        {"reservoir", "capacitance_uf", 15384.6, 0.05, "pass"},
        {"regulator-current", "value_a", 1.1830, 1e-4, "pass"},
        {"regulator-heat", "power_w", 7.28, 0.005, "pass"},
        {"regulator-heat", "heatsink_c_per_w", 5.68, 0.005, "pass"},
        {"pass-transistor-current", "value_a", 0.817, 5e-4, "pass"},
        {"pass-transistor-heat", "power_w", 5.60, 0.005, "pass"},
        {"pass-transistor-heat", "heatsink_c_per_w", 18.0, 0.05, "pass"},
        {"sense-resistor", "rating_w", 2, 0, "info"},
        {"transformer", "secondary_v", 12.02, 0.005, "info"},
        {"transformer", "va", 38.7, 0.05, "info"},
        {"minimum-load", "value_a", 0.0052083, 1e-7, "warn"},
        {"minimum-load", "limit_a", 0.010, 0, "warn"},
        {"pot-reach", "needed_ohm", 1560, 1e-9, "pass"},
        {"pot-reach", "top_v", 11.7667, 1e-4, "pass"},
        {"fixed-r2", "e24_ohm", 1500, 0, "info"},
        {"fixed-r2", "e24_vout", 9.1375, 1e-9, "info"},
        {"fixed-r2", "e96_ohm", 1470, 1e-9, "info"},
        {"fixed-r2", "e96_vout", 8.97975, 1e-9, "info"}}},
  };
  for (const Example& example : examples) {
    SCOPED_TRACE(example.arguments[0]);
    const json report = design_json(example.arguments);
    EXPECT_EQ(report["verdict"], example.verdict);
    for (const Figure& figure : example.figures) {
      SCOPED_TRACE(std::string(figure.check) + " " + figure.key);
      const json& check = check_of(report, figure.check);
      EXPECT_EQ(check["status"], figure.status);
      ASSERT_TRUE(check[figure.key].is_number()) << check.dump();
      EXPECT_NEAR(check[figure.key].get<double>(), figure.value, figure.tolerance);
    }
  }
}

TEST_F(DesignCommand, TheReportNamesTheDesignAndItsParts) {
  // A TO-92 part at the top of its band runs far too hot: status 5, the report whole.
  const json fixed = design_json({"positive", "--vout", "12", "--iload", ".1"}, 5);
  EXPECT_EQ(fixed["design"], "positive");
  EXPECT_EQ(fixed["vout"].dump(), "12.0");
  EXPECT_EQ(fixed["iload"].dump(), "0.1");  // the single-precision value at its shortest
  EXPECT_EQ(fixed["regulator"], "78L12");
  EXPECT_EQ(fixed["transistor"], nullptr);
  EXPECT_EQ(fixed["input_range"], "15 to 18vdc");
  EXPECT_FALSE(fixed.contains("r2_chosen"));
  EXPECT_EQ(fixed["assumptions"],
            json({{"ambient_c", 40.0}, {"mains_hz", 50}, {"mains_tolerance", 0.1}, {"pot_tolerance", 0.2}}));

  const json adjustable = design_json({"adjustable", "--vout", "9", "--iload", "2", "--ambient", "25", "--mains-hz",
                                       "60", "--mains-tolerance", "5", "--pot-tolerance", "10"});
  EXPECT_EQ(adjustable["transistor"], "2N3791");
  EXPECT_EQ(adjustable["input_voltage"].dump(), "15.0");
  EXPECT_EQ(adjustable["r2_exact"].dump(), "1488.0");
  EXPECT_EQ(adjustable["r2_chosen"].dump(), "2000.0");
  EXPECT_EQ(adjustable["parts_list"][3], json({{"label", "R2"}, {"value", "2 K\u03a9"}}));
  EXPECT_EQ(adjustable["parts_list"][10], json({{"label", "R3"}, {"value", ".6\u03a9"}}));
  EXPECT_EQ(adjustable["assumptions"],
            json({{"ambient_c", 25.0}, {"mains_hz", 60}, {"mains_tolerance", 0.05}, {"pot_tolerance", 0.1}}));
  EXPECT_NEAR(check_of(adjustable, "reservoir")["capacitance_uf"].get<double>(), 2 / (120 * (15 * 0.95 - 12.2)) * 1e6,
              1e-6);

  const auto text = design({"negative", "--vout", "-12", "--iload", "2"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Fixed negative regulator, -12 V, 2 A"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("  Q1     2N3055\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("  R1     .6\u03a9\n"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("\x1b["), std::string::npos) << "colour only on a terminal";
}

TEST_F(DesignCommand, AFailingCheckGivesStatus5WithTheWholeReport) {
  // A 78T15, a 3 A part, chosen for 5 A.
  const json report = design_json({"positive", "--vout", "15", "--iload", "5"}, 5);
  EXPECT_EQ(report["regulator"], "78T15");
  EXPECT_EQ(check_of(report, "regulator-current")["status"], "fail");
  EXPECT_EQ(report["verdict"], "fail");
  EXPECT_EQ(report["checks"].size(), 7u);
}

TEST_F(DesignCommand, BadInputIsRefusedWithOneLineAndNothingWritten) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;  // part of the one line
  };
  const Case cases[] = {
      {{"positive", "--vout", "7", "--iload", "1"},
       "--vout '7' is not accepted for the positive design: give 5, 9, 12, 15 or 24"},
      {{"positive", "--vout", "12V", "--iload", "1"}, "--vout '12V' is not accepted"},
      {{"positive", "--vout", "0x0c", "--iload", "1"}, "--vout '0x0c' is not accepted"},
      {{"positive", "--vout", "12", "--iload", "0"},
       "--iload '0' is not accepted for the positive design: give 1e-7 to 11"},
      {{"positive", "--vout", "12", "--iload", "12"}, "--iload '12' is not accepted"},
      {{"positive", "--vout", "12", "--iload", "5e-8"}, "--iload '5e-8' is not accepted"},
      {{"negative", "--vout", "-12", "--iload", "16.5"}, "give 1e-7 to 16"},
      {{"negative", "--vout", "12", "--iload", "1"}, "give -5, -9, -12, -15 or -24"},
      {{"adjustable", "--vout", "1.1", "--iload", "1"}, "give 1.2 to 37"},
      {{"adjustable", "--vout", "37.5", "--iload", "1"}, "--vout '37.5' is not accepted"},
      {{"adjustable", "--vout", "inf", "--iload", "1"}, "--vout 'inf' is not accepted"},
      {{"positive", "--iload", "1"}, "--vout is missing"},
      {{"positive", "--vout", "12"}, "--iload is missing"},
      {{"positive", "--vout", "12", "--vout", "12", "--iload", "1"}, "--vout is given twice"},
      {{"positive", "--vout", "12", "--iload"}, "--iload needs a value"},
      {{"--vout", "12", "--iload", "1"}, "name the design: positive, negative or adjustable"},
      {{"postive", "--vout", "12", "--iload", "1"}, "unknown design 'postive'"},
      {{"positive", "negative", "--vout", "12", "--iload", "1"}, "one design at a time"},
      {{"positive", "--vout", "12", "--iload", "1", "--volts", "3"}, "unknown option '--volts'"},
      {{"positive", "--vout", "12", "--iload", "1", "--mains-hz", "55"},
       "--mains-hz '55' is not accepted: give 50 or 60"},
      {{"positive", "--vout", "12", "--iload", "1", "--ambient", "nan"}, "--ambient 'nan' is not accepted"},
      {{"positive", "--vout", "12", "--iload", "1", "--mains-tolerance", "-1"}, "a percentage from 0 to 50"},
      {{"positive", "--vout", "12", "--iload", "1", "--format", "xml"},
       "--format 'xml' is not accepted: give text or json"},
      {{"adjustable", "--vout", "5", "--iload", "1", "--drive-c", "/tmp", "--pot-table", "/tmp/x"}, "not both"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const fs::path picture = drive.path() / "result.png";
    std::vector<std::string> arguments = {"--picture", picture.string()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto result = design(arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.out.empty()) << result.out;
    EXPECT_TRUE(result.err.starts_with("quarnelis design: ")) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_FALSE(fs::exists(picture));
  }
}

TEST_F(DesignCommand, APictureThatCannotBeWrittenIsRefusedBeforeAnyWork) {
  for (const std::string& target :
       {(drive.path() / "missing" / "r.png").string(), drive.path().string(), std::string("/proc/r.png")}) {
    SCOPED_TRACE(target);
    const auto result = design({"positive", "--vout", "12", "--iload", "1", "--picture", target});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("--picture cannot write"), std::string::npos) << result.err;
    EXPECT_TRUE(result.out.empty());
  }
}

TEST_F(DesignCommand, TheTableIsReadAsTheProgramReadsItAndNeverChanged) {
  struct Case {
    const char* name;
    std::function<std::vector<std::string>(TemporaryDirectory&)> prepare;  // the options that name the table
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"no KALDORIN",
       [](TemporaryDirectory& d) {
         return std::vector<std::string>{"--drive-c", d.path().string()};
       },
       1, "Path not found: C:\\KALDORIN"},
      {"no table",
       [](TemporaryDirectory& d) {
         d.directory("other/KALDORIN");
         return std::vector<std::string>{"--drive-c", (d.path() / "other").string()};
       },
       6, "POTARRAY.DAT is missing"},
      {"empty",
       [](TemporaryDirectory& d) {
         std::ofstream(d.path() / "EMPTY.DAT");
         return std::vector<std::string>{"--pot-table", (d.path() / "EMPTY.DAT").string()};
       },
       6, "EMPTY.DAT is empty"},
      {"no value above",
       [](TemporaryDirectory& d) {
         const auto bytes = testing::table_bytes({100, 1000});
         std::ofstream(d.path() / "LOW.DAT", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 16);
         return std::vector<std::string>{"--pot-table", (d.path() / "LOW.DAT").string()};
       },
       6, "LOW.DAT holds no value above R2 = 1488 ohms"},
      {"directory",
       [](TemporaryDirectory& d) {
         return std::vector<std::string>{"--pot-table", d.path().string()};
       },
       6, "cannot be read: it is a directory"},
      {"fifo",
       [](TemporaryDirectory& d) {
         ::mkfifo((d.path() / "FIFO").c_str(), 0600);
         return std::vector<std::string>{"--pot-table", (d.path() / "FIFO").string()};
       },
       6, "FIFO cannot be read: it is not a regular file"},
      {"device",
       [](TemporaryDirectory&) {
         return std::vector<std::string>{"--pot-table", "/dev/zero"};
       },
       6, "/dev/zero cannot be read: it is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory scratch;
    std::vector<std::string> arguments = {"adjustable", "--vout", "9", "--iload", "2"};
    const auto table = c.prepare(scratch);
    arguments.insert(arguments.end(), table.begin(), table.end());
    const auto result = design(arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_TRUE(result.out.empty());
    EXPECT_FALSE(fs::exists(scratch.path() / "other" / "KALDORIN" / "POTARRAY.DAT"));
  }
  // A table that holds a value above R2, given by name.
  const json report = design_json({"adjustable", "--vout", "9", "--iload", "2", "--pot-table", QN_TABLE_FILE});
  EXPECT_EQ(report["r2_chosen"], 2000.0);
}

// The picture is the scripted run's snapshot of the same design at the parts list's wait, byte for byte.
TEST_F(DesignCommand, ThePictureIsTheScriptedRunsSnapshot) {
  struct Variant {
    const char* selection;
    std::vector<std::string> design;
  };
  const Variant variants[] = {
      {"1", {"positive", "--vout", "12", "--iload", "0.5"}}, {"1", {"positive", "--vout", "5", "--iload", "6"}},
      {"2", {"negative", "--vout", "-9", "--iload", "0.5"}}, {"2", {"negative", "--vout", "-15", "--iload", "3"}},
      {"3", {"adjustable", "--vout", "5", "--iload", "1"}},  {"3", {"adjustable", "--vout", "9", "--iload", "2"}},
  };
  for (const Variant& variant : variants) {
    SCOPED_TRACE(variant.design[0] + " " + variant.design[2] + " V " + variant.design[4] + " A");
    testing::TemporaryDirectory snapshots;
    const std::string keys = std::string("{Enter}") + variant.selection + "{Enter}" + variant.design[2] + "{Enter}" +
                             variant.design[4] + "{Enter}";
    const auto run = run_executable(QN_EXECUTABLE, {"--display", "headless", "--keys", keys, "--snapshots",
                                                    snapshots.path().string(), "--drive-c", drive.path().string()});
    ASSERT_EQ(run.status, 3) << run.err;  // the keys run out at the parts list's wait
    const fs::path snapshot = snapshots.path() / "0005.png";
    ASSERT_TRUE(fs::exists(snapshot));

    const fs::path picture = drive.path() / "picture.png";
    std::vector<std::string> arguments = variant.design;
    arguments.insert(arguments.end(), {"--picture", picture.string()});
    const auto made = design(arguments);
    ASSERT_NE(made.status, 2) << made.err;
    const std::string expected = file_text(snapshot);
    EXPECT_FALSE(expected.empty());
    EXPECT_TRUE(file_text(picture) == expected) << "the picture differs from " << snapshot;
    // Only the picture is left beside it: no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(drive.path()), fs::directory_iterator()), 2);
  }
}

}  // namespace
}  // namespace qn
