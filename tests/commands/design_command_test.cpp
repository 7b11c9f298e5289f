// quarnelis design as a shell user meets it: the worked examples figure by
// figure, the statuses, the table's troubles, bad input refused with one
// line and nothing written, and the picture equal to the scripted run's.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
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

// GoogleTest builds a new fixture for each test, so every test starts with its own drive C: and
// its own copy of the table.
class DesignCommand : public testing::DesignCommandRun {};

using testing::check_of;

TEST_F(DesignCommand, TheWorkedExamplesFigureByFigure) {
  // One number in one check of the JSON report: `check` is the check's id and `key` the member
  // that holds the number. The status belongs to the whole check, so rows of the same check repeat
  // it.
  struct Figure {
    const char* check;
    const char* key;
    double value;  // as quoted, to four significant figures unless `relative` says otherwise
    const char* status;
    // Rounding to four significant figures moves a value by at most 5e-4 of itself, the worst case
    // being a figure that starts with 1.000. A value quoted to fewer figures needs a wider
    // tolerance of its own, such as 0.144 with 1e-3.
    double relative = 5e-4;
  };
  struct Example {
    std::vector<std::string> arguments;
    const char* verdict;
    const char* bridge;
    std::vector<Figure> figures;
    std::vector<const char*> text;  // lines, or the start of lines, of the text report
  };
  // The transformer's figures hang together and should be changed together. In the first example
  // 15 V × (1 + 0.2314) gives the 18.47 V EMF, full-load current is 15 VA / 15 V = 1 A, and the
  // 3.47 V between EMF and secondary over 1 A gives 3.471 ohms. Headroom ties in with the input
  // range in the same way: 15.31 V less the 14.0 V needed leaves 1.31 V.
  const Example examples[] = {
      {{"positive", "--vout", "12", "--iload", "0.5"},
       "pass",
       "4 \u00d7 1N4004",
       {{"transformer", "secondary_v", 15, "pass"},    {"transformer", "va", 15, "pass"},
        {"transformer", "regulation", 0.2314, "pass"}, {"transformer", "emf_v", 18.47, "pass"},
        {"transformer", "source_ohm", 3.471, "pass"},  {"transformer", "secondary_rms_a", 0.8235, "pass"},
        {"input-range", "low_v", 15.31, "info"},       {"input-range", "high_v", 26.90, "info"},
        {"input-range", "table_low_v", 15, "info"},    {"input-range", "table_high_v", 18, "info"},
        {"input-max", "value_v", 26.90, "pass"},       {"input-max", "limit_v", 35, "pass"},
        {"headroom", "value_v", 1.313, "pass"},        {"reservoir", "capacitance_uf", 4700, "info"},
        {"reservoir", "tolerance", 0.2, "info"},       {"reservoir", "voltage_rating_v", 35, "info"},
        {"reservoir", "ripple_v", 0.6249, "info"},     {"reservoir", "ripple_rms_a", 0.6655, "info"},
        {"bridge", "value_a", 0.508, "pass"},          {"bridge", "limit_a", 2, "pass"},
        {"bridge", "reverse_v", 26.90, "pass"},        {"bridge", "reverse_limit_v", 400, "pass"},
        {"bridge", "surge_a", 7.701, "pass"},          {"bridge", "surge_limit_a", 30, "pass"},
        {"regulator-current", "value_a", 0.5, "pass"}, {"regulator-current", "limit_a", 1, "pass"},
        {"regulator-heat", "power_w", 4.407, "pass"},  {"regulator-heat", "heatsink_c_per_w", 13.29, "pass"},
        {"diode-rating", "value_v", 26.90, "pass"},    {"diode-rating", "limit_v", 50, "pass"}},
       {"  Transformer  15 V RMS at full load, 15 VA, regulation 23.1 % (assumed)", "  Bridge       4 \u00d7 1N4004",
        "  Reservoir    4700 \u00b5F \u221220 %, 35 V, 665 mA RMS ripple current",
        "  low-full         15.31 V  16.08 V  15.70 V    0.809 A     1.621 A       87.1\u00b0",
        "  high-none        26.88 V  26.90 V  26.89 V    0.024 A     0.097 A",
        "  pass  headroom                at low mains and full load the input falls to 15.3 V (the transformer's "
        "regulation assumed), 1.31 V above the 14.0 V",
        "  pass  regulator-heat          4.41 W in the 7812 at high mains: needs a heatsink of 13.3 \u00b0C/W or "
        "better",
        "Verdict: pass"}},
      {{"negative", "--vout", "-15", "--iload", "3"},
       "warn",
       "4 \u00d7 1N5404",
       {{"transformer", "secondary_v", 18, "pass"},
        {"transformer", "va", 100, "pass"},
        {"transformer", "regulation", 0.144, "pass", 1e-3},
        {"transformer", "emf_v", 20.59, "pass"},
        {"transformer", "source_ohm", 0.4666, "pass"},
        {"transformer", "secondary_rms_a", 5.078, "pass"},
        {"input-range", "low_v", 18.10, "info"},
        {"input-range", "high_v", 30.54, "info"},
        {"input-range", "table_low_v", 18, "info"},
        {"input-range", "table_high_v", 24, "info"},
        {"input-max", "value_v", 30.54, "pass"},
        {"headroom", "value_v", 0.3986, "pass"},
        {"reservoir", "capacitance_uf", 22000, "info"},
        {"reservoir", "voltage_rating_v", 35, "info"},
        {"reservoir", "ripple_v", 0.8312, "info"},
        {"reservoir", "ripple_rms_a", 4.195, "info"},
        {"bridge", "value_a", 3.008, "pass"},
        {"bridge", "limit_a", 6, "pass"},
        {"bridge", "reverse_v", 30.54, "pass"},
        {"bridge", "surge_a", 57.97, "pass"},
        {"bridge", "surge_limit_a", 200, "pass"},
        {"regulator-current", "value_a", 1.254, "warn"},
        {"regulator-current", "limit_a", 1, "warn"},
        {"regulator-current", "limit_typical_a", 2.2, "warn"},
        {"regulator-current", "differential_v", 8.747, "warn"},
        {"regulator-heat", "power_w", 10.63, "warn"},
        // 0.25 % from the 2.0 boundary: the figure to 0.5 %, the status from the figure.
        {"regulator-heat", "heatsink_c_per_w", 1.995, "warn", 5e-3},
        {"pass-transistor-current", "value_a", 1.746, "pass"},
        {"pass-transistor-current", "limit_a", 15, "pass"},
        {"pass-transistor-heat", "power_w", 15.76, "pass"},
        {"pass-transistor-heat", "heatsink_c_per_w", 4.961, "pass"},
        {"sense-resistor", "power_w", 0.8167, "info"},
        {"sense-resistor", "rating_w", 2, "info"},
        {"diode-rating", "value_v", 30.54, "pass"}},
       {"  Transformer  18 V RMS at full load, 100 VA, regulation 14.4 % (assumed)",
        "  Reservoir    22000 \u00b5F \u221220 %, 35 V, 4.20 A RMS ripple current",
        "  low-full         18.10 V  19.11 V  18.61 V    4.985 A    10.40",
        "  warn  regulator-current       1.25 A through the 7915, above its 1 A rating", "Verdict: warn"}},
      {{"adjustable", "--vout", "9", "--iload", "2"},
       "warn",
       "4 \u00d7 1N5404",
       {{"transformer", "secondary_v", 15, "pass"},
        {"transformer", "va", 50, "pass"},
        {"transformer", "regulation", 0.171, "pass", 2e-3},
        {"transformer", "emf_v", 17.57, "pass"},
        {"transformer", "source_ohm", 0.7707, "pass"},
        {"transformer", "secondary_rms_a", 3.276, "pass"},
        {"input-range", "low_v", 14.67, "info"},
        {"input-range", "high_v", 25.88, "info"},
        {"input-range", "table_low_v", 15, "info"},
        {"input-range", "table_high_v", 15, "info"},
        {"input-max", "value_v", 25.88, "pass"},
        {"input-max", "limit_v", 40, "pass"},
        {"headroom", "value_v", 2.474, "pass"},
        {"reservoir", "capacitance_uf", 22000, "info"},
        {"reservoir", "voltage_rating_v", 35, "info"},
        {"reservoir", "ripple_v", 0.5322, "info"},
        {"reservoir", "ripple_rms_a", 2.659, "info"},
        {"bridge", "value_a", 2.005, "pass"},
        {"bridge", "reverse_v", 25.88, "pass"},
        {"bridge", "surge_a", 31.90, "pass"},
        {"regulator-current", "value_a", 1.188, "pass"},
        {"regulator-current", "limit_a", 1.5, "pass"},
        {"regulator-heat", "power_w", 11.73, "warn"},
        {"regulator-heat", "heatsink_c_per_w", 1.248, "warn"},
        {"pass-transistor-current", "value_a", 0.8170, "pass"},
        {"pass-transistor-current", "limit_a", 10, "pass"},
        {"pass-transistor-heat", "power_w", 8.635, "pass"},
        {"pass-transistor-heat", "heatsink_c_per_w", 11.07, "pass"},
        {"sense-resistor", "power_w", 0.8167, "info"},
        {"sense-resistor", "rating_w", 2, "info"},
        {"diode-rating", "value_v", 25.88, "pass"},
        {"minimum-load", "value_a", 0.005208, "warn"},
        {"minimum-load", "limit_a", 0.010, "warn"},
        {"pot-reach", "needed_ohm", 1560, "pass"},
        {"pot-reach", "top_v", 11.47, "pass"},
        {"fixed-r2", "e24_ohm", 1500, "info"},
        {"fixed-r2", "e24_vout", 9.1375, "info", 1e-9},
        {"fixed-r2", "e96_ohm", 1470, "info"},
        {"fixed-r2", "e96_vout", 8.97975, "info", 1e-9}},
       {"  Transformer  15 V RMS at full load, 50 VA, regulation 17.1 % (assumed)",
        "  pass  pot-reach               needs 1.56 k\u03a9 for a reference as low as 1.20 V; the 2 k\u03a9 "
        "potentiometer "
        "reaches 11.5 V",
        "Verdict: warn"}},
  };
  // Every example runs twice, once for the JSON figures and once for the text lines. Both runs
  // must end with status 0, although two of the verdicts are "warn": a warning does not change the
  // exit status.
  for (const Example& example : examples) {
    SCOPED_TRACE(example.arguments[0]);
    const json report = design_json(example.arguments);
    EXPECT_EQ(report["format_version"], 2);
    EXPECT_EQ(report["verdict"], example.verdict);
    EXPECT_EQ(check_of(report, "bridge")["part"], example.bridge);
    // None of the examples passes --regulation, so the figure is the program's own assumption and
    // must be marked as one.
    EXPECT_EQ(check_of(report, "transformer")["regulation_assumed"], true);
    for (const Figure& figure : example.figures) {
      SCOPED_TRACE(std::string(figure.check) + " " + figure.key);
      const json& check = check_of(report, figure.check);
      EXPECT_EQ(check["status"], figure.status);
      // get<double>() throws on a null or a string, so the test stops here with the whole check
      // printed instead.
      ASSERT_TRUE(check[figure.key].is_number()) << check.dump();
      // The tolerance scales with the quoted value: 15.31 at 5e-4 allows about 0.0077 V either
      // way, so 15.303 passes and 15.32 does not.
      EXPECT_NEAR(check[figure.key].get<double>(), figure.value, figure.relative * std::fabs(figure.value));
    }
    const auto text = design(example.arguments);
    EXPECT_EQ(text.status, 0) << text.err;
    for (const char* line : example.text) {
      // The line break put before both strings ties the match to the start of a line, and lets the
      // report's first line match too. The end stays open, so an expected text may stop partway
      // through its line.
      EXPECT_NE(("\n" + text.out).find(std::string("\n") + line), std::string::npos) << line << "\n" << text.out;
    }
  }
}

// The supply object: the parts from the mains and the four settled points, in order.
TEST_F(DesignCommand, JsonCarriesTheSupply) {
  const json report = design_json({"positive", "--vout", "12", "--iload", "0.5"});
  const json& supply = report["supply"];
  EXPECT_EQ(supply["transformer"]["secondary_v"], 15.0);
  EXPECT_EQ(supply["transformer"]["va"], 15.0);
  EXPECT_EQ(supply["bridge"]["part"], "4 \u00d7 1N4004");
  EXPECT_EQ(supply["reservoir"]["capacitance_uf"], 4700.0);
  // The reservoir's low end is its nominal value less 20 %: 4700 µF × 0.8 = 3760 µF.
  EXPECT_NEAR(supply["reservoir"]["minimum_uf"].get<double>(), 3760, 1e-9);
  // Names and mains are paired by index, and the order is part of what is tested, since the checks
  // further down pick points by position. High mains comes twice: once at full load and once with
  // no load.
  const std::vector<std::string> names = {"low-full", "nominal-full", "high-full", "high-none"};
  const std::vector<std::string> mains = {"low", "nominal", "high", "high"};
  // An assertion rather than an expectation, because the loop below indexes four points.
  ASSERT_EQ(supply["operating_points"].size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const json& point = supply["operating_points"][i];
    EXPECT_EQ(point["name"], names[i]);
    EXPECT_EQ(point["mains"], mains[i]);
    for (const char* key : {"load_a", "capacitance_uf", "trough_v", "peak_v", "mean_v", "secondary_rms_a",
                            "diode_peak_a", "ripple_rms_a", "conduction_deg"}) {
      EXPECT_TRUE(point[key].is_number()) << names[i] << " " << key;
    }
  }
  // The trough at low mains and full load is the same 15.31 V that the input-range check gives as
  // low_v. The next line shows that this point is worked out with the capacitor at its low end,
  // 3760 µF, not at its nominal value.
  EXPECT_NEAR(supply["operating_points"][0]["trough_v"].get<double>(), 15.31, 0.005);
  EXPECT_NEAR(supply["operating_points"][0]["capacitance_uf"].get<double>(), 3760, 1e-9);
  // With no load the supply still delivers 8 mA. The bridge's 0.508 A in the first worked example
  // is the 0.5 A load plus the same 8 mA.
  EXPECT_NEAR(supply["operating_points"][3]["load_a"].get<double>(), 0.008, 1e-12);

  // A transformer that cannot carry the load: the points say so with null currents.
  const json starved =
      design_json({"positive", "--vout", "12", "--iload", "5", "--transformer", "15", "--transformer-va", "1"}, 5);
  // A 1 VA transformer at 15 V is rated for 1/15 A, about 67 mA, against a load of 5 A. The run
  // ends with status 5, yet the report is still printed whole and can be parsed.
  const json& low = starved["supply"]["operating_points"][0];
  EXPECT_EQ(low["feasible"], false);
  // The trough is the number zero while the current is null, so code that reads a point should
  // look at `feasible` before it uses the figures.
  EXPECT_EQ(low["trough_v"], 0.0);
  EXPECT_TRUE(low["secondary_rms_a"].is_null());
  EXPECT_EQ(check_of(starved, "transformer")["status"], "fail");
  EXPECT_EQ(check_of(starved, "headroom")["status"], "fail");
}

// The supply options change what is chosen, and are refused when bad.
TEST_F(DesignCommand, TheSupplyOptions) {
  const json given = design_json({"positive", "--vout", "12", "--iload", "0.5", "--transformer", "18",
                                  "--transformer-va", "20", "--regulation", "10"});
  // Without these options the same design gets 15 V and 15 VA, so 18 and 20 can only have come
  // from the command line. Regulation is given as a percentage but reported as a fraction: 10
  // becomes 0.1.
  const json& transformer = check_of(given, "transformer");
  EXPECT_EQ(transformer["secondary_v"], 18.0);
  EXPECT_EQ(transformer["va"], 20.0);
  EXPECT_DOUBLE_EQ(transformer["regulation"].get<double>(), 0.1);
  EXPECT_EQ(transformer["regulation_assumed"], false);
  EXPECT_EQ(given["supply"]["transformer"]["given"], true);
  // A tighter ripple limit asks for a larger capacitor than the 4700 µF chosen without it. 0.508 A
  // / (100 Hz × 0.5 V) is 10160 µF at the low end, 12700 µF nominal, and the next E6 value is
  // 15000.
  const json ripple = design_json({"positive", "--vout", "12", "--iload", "0.5", "--ripple", "0.5"});
  EXPECT_EQ(check_of(ripple, "reservoir")["capacitance_uf"], 15000.0);

  // The voltage and the VA of a transformer must be given together, so either one alone is
  // refused. Each row needs at least two entries, because the trace below reads bad[0] and bad[1].
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--ripple", "0"},
           {"--ripple", "1V"},
           {"--ripple", "nan"},
           {"--transformer", "15"},
           {"--transformer-va", "15"},
           {"--transformer", "0", "--transformer-va", "15"},
           {"--transformer", "15", "--transformer-va", "-1"},
           {"--transformer", "15", "--transformer-va", "inf"},
           {"--regulation", "101"},
           {"--regulation", "-1"},
           {"--regulation", "5", "--regulation", "6"},
       }) {
    // The base arguments make a valid design by themselves, so the options added to them are the
    // sole reason for a refusal.
    std::vector<std::string> arguments = {"positive", "--vout", "12", "--iload", "0.5"};
    arguments.insert(arguments.end(), bad.begin(), bad.end());
    const auto result = design(arguments);
    SCOPED_TRACE(bad[0] + " " + bad[1]);
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.out.empty());
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    // The message must name the row's first option. Where the VA is the bad value, a message about
    // --transformer-va matches as well, since that name begins with --transformer.
    EXPECT_NE(result.err.find(bad[0]), std::string::npos) << result.err;
  }
}

TEST_F(DesignCommand, TheReportNamesTheDesignAndItsParts) {
  // A TO-92 part at the top of its band runs far too hot: status 5, the report whole.
  const json fixed = design_json({"positive", "--vout", "12", "--iload", ".1"}, 5);
  EXPECT_EQ(fixed["design"], "positive");
  // dump() compares the written form. As JSON numbers 12 and 12.0 are equal, so a plain comparison
  // would not notice a lost decimal.
  EXPECT_EQ(fixed["vout"].dump(), "12.0");
  EXPECT_EQ(fixed["iload"].dump(), "0.1");  // the single-precision value at its shortest
  EXPECT_EQ(fixed["regulator"], "78L12");
  // A design without a pass transistor keeps the key and sets it to null, whereas r2_chosen,
  // checked below, is left out of a fixed design altogether.
  EXPECT_EQ(fixed["transistor"], nullptr);
  EXPECT_EQ(fixed["input_range"], "15 to 18vdc");
  EXPECT_FALSE(fixed.contains("r2_chosen"));
  // The whole object is compared, so an assumption added to the report fails here until it is
  // listed. These are the defaults; the adjustable design below overrides all four, and its
  // percentages come back as fractions, 5 as 0.05.
  EXPECT_EQ(fixed["assumptions"],
            json({{"ambient_c", 40.0}, {"mains_hz", 50}, {"mains_tolerance", 0.1}, {"pot_tolerance", 0.2}}));

  const json adjustable = design_json({"adjustable", "--vout", "9", "--iload", "2", "--ambient", "25", "--mains-hz",
                                       "60", "--mains-tolerance", "5", "--pot-tolerance", "10"});
  EXPECT_EQ(adjustable["transistor"], "2N3791");
  EXPECT_EQ(adjustable["input_voltage"].dump(), "15.0");
  EXPECT_EQ(adjustable["r2_exact"].dump(), "1488.0");
  // The chosen value is one from the table that lies above the exact 1488 ohms.
  EXPECT_EQ(adjustable["r2_chosen"].dump(), "2000.0");
  // Parts are looked up by position, so a part inserted earlier in the list breaks these two lines
  // even if R2 and R3 are unchanged.
  EXPECT_EQ(adjustable["parts_list"][3], json({{"label", "R2"}, {"value", "2 K\u03a9"}}));
  EXPECT_EQ(adjustable["parts_list"][10], json({{"label", "R3"}, {"value", ".6\u03a9"}}));
  EXPECT_EQ(adjustable["assumptions"],
            json({{"ambient_c", 25.0}, {"mains_hz", 60}, {"mains_tolerance", 0.05}, {"pot_tolerance", 0.1}}));
  // At 60 Hz, 2.005 A / (120 Hz × 1.22 V) is 13697 µF at the low end, 17121 nominal: E6 22000.
  EXPECT_EQ(check_of(adjustable, "reservoir")["capacitance_uf"], 22000.0);

  const auto text = design({"negative", "--vout", "-12", "--iload", "2"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Fixed negative regulator, -12 V, 2 A"), std::string::npos) << text.out;
  // The line break after the value makes sure that nothing follows it on the line, which a search
  // for the name alone would let through.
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
  // The passing 12 V example also has nine checks: a failure does not cut the list short.
  EXPECT_EQ(report["checks"].size(), 9u);
}

TEST_F(DesignCommand, BadInputIsRefusedWithOneLineAndNothingWritten) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;  // part of the one line
  };
  // Several values sit just outside a limit: 12 A against 11 for the positive design, 16.5 A
  // against 16 for the negative, 5e-8 A against 1e-7. 0x0c would be 12 in hexadecimal and 12V
  // starts with a good number, yet both are refused: the whole argument has to be a plain decimal
  // number. The messages are matched in part, so a row may quote just the piece that matters to
  // it.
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
      // A refused value is quoted with its controls escaped, and cut short.
      {{"positive", "--vout", "1\n2", "--iload", "1"}, "--vout '1\\n2' is not accepted for the positive design"},
      {{"positive", "--vout", std::string(100000, '1'), "--iload", "1"},
       "--vout '" + std::string(40, '1') + "\u2026' (100000 bytes) is not accepted"},
      {{"positive", "--vout", "12", "--iload", "\x1b]0;owned\x07"}, "--iload '\\x1b]0;owned\\x07' is not accepted"},
      {{"positive", "--vout", "12", "--iload", "1", "--format", "te\rxt"}, "--format 'te\\rxt' is not accepted"},
      {{"positive", "--vout", "12", "--iload", "1", "--mains-hz", "5\u202e0"},
       "--mains-hz '5\\u202e0' is not accepted"},
      {{"positive", "--vout", "12", "--iload", "1", "--ambient", "4\n0"}, "--ambient '4\\n0' is not accepted"},
      {{"positive", "--vout", "12", "--iload", "1", "--vo\nut", "3"}, "unknown option '--vo\\nut'"},
      {{"posi\ttive", "--vout", "12", "--iload", "1"}, "unknown design 'posi\\ttive'"},
      {{"positive", "neg\native", "--vout", "12", "--iload", "1"},
       "one design at a time: 'neg\\native' is one too many"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const fs::path picture = drive.path() / "result.png";
    // The picture option goes in front because one row ends in a bare --iload. Were --picture to
    // follow, it would be taken as the value of --iload, and the missing value would go untested.
    // The picture's path is a good one, so a file found there afterwards could only mean that work
    // began before the refusal.
    std::vector<std::string> arguments = {"--picture", picture.string()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto result = design(arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.out.empty()) << result.out;
    EXPECT_TRUE(result.err.starts_with("quarnelis design: ")) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // Some rows carry a line break inside an argument. Were it printed raw, the count would be
    // two.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    // One row passes a value of 100000 bytes. The message quotes its first 40 characters and
    // states the length, which keeps the line short.
    EXPECT_LT(result.err.size(), 300u) << result.err;
    EXPECT_FALSE(fs::exists(picture));
  }
}

// "-0" is the number 0: no report or JSON figure says -0.
TEST_F(DesignCommand, MinusZeroIsZero) {
  struct Case {
    const char* option;
    const char* text;  // a part of the text report
  };
  // Each option takes -0 as a valid number, and the text shows where that value is printed.
  const Case cases[] = {
      {"--ambient", "Checks at 0 \u00b0C ambient"},
      {"--mains-tolerance", "(50 Hz \u00b10 %)"},
      {"--regulation", "regulation 0 %"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const std::vector<std::string> arguments = {"positive", "--vout", "12", "--iload", "0.5", c.option, "-0"};
    const auto text = design(arguments);
    // The changed option may alter the verdict, so the status is left open. What is ruled out is
    // 2, a refusal of -0 as bad input.
    EXPECT_NE(text.status, 2) << text.err;
    EXPECT_NE(text.out.find(c.text), std::string::npos) << text.out;
    // The lookahead lets real negative figures pass: "-0 %" matches and fails the test, while
    // "-0.5" does not.
    EXPECT_FALSE(std::regex_search(text.out, std::regex(R"(-0(?![\d.]))"))) << text.out;
    std::vector<std::string> json_arguments = arguments;
    json_arguments.insert(json_arguments.end(), {"--format", "json"});
    const auto report = design(json_arguments);
    EXPECT_NE(report.status, 2) << report.err;
    // JSON writes a negative zero as -0.0. The pattern leaves -0.05 alone, because a digit follows
    // the second zero.
    EXPECT_FALSE(std::regex_search(report.out, std::regex(R"(-0\.0(?!\d))"))) << report.out;
  }
}

TEST_F(DesignCommand, APictureThatCannotBeWrittenIsRefusedBeforeAnyWork) {
  // Three ways for a path to be unusable: its parent directory does not exist, it is itself a
  // directory, or it lies in /proc, where no ordinary file can be created. The design is valid in
  // each case, so the path alone causes the refusal, and the empty output shows that no report was
  // printed first.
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
    // Builds the table's surroundings in the scratch directory and returns the options that point
    // to them, so it has to run before the command does.
    std::function<std::vector<std::string>(TemporaryDirectory&)> prepare;  // the options that name the table
    // Status 1 stands for a drive without its KALDORIN directory; once that directory is there, or
    // a table file is named directly, a table that cannot be used gives 6.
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
         // Here KALDORIN exists but is empty, which moves the failure from the directory to the
         // table.
         d.directory("other/KALDORIN");
         return std::vector<std::string>{"--drive-c", (d.path() / "other").string()};
       },
       6, "POTARRAY.DAT is missing"},
      {"empty",
       [](TemporaryDirectory& d) {
         // The temporary stream is closed at the end of the statement and leaves a file of zero
         // bytes.
         std::ofstream(d.path() / "EMPTY.DAT");
         return std::vector<std::string>{"--pot-table", (d.path() / "EMPTY.DAT").string()};
       },
       6, "EMPTY.DAT is empty"},
      {"no value above",
       [](TemporaryDirectory& d) {
         // Both values lie below the 1488 ohms that a 9 V output needs, so the table can be read
         // but has nothing to offer.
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
         // An ordinary open of a FIFO for reading waits until something opens it for writing. A
         // test that hangs here means that the kind of file was no longer checked beforehand.
         return std::vector<std::string>{"--pot-table", (d.path() / "FIFO").string()};
       },
       6, "FIFO cannot be read: it is not a regular file"},
      {"device",
       [](TemporaryDirectory&) {
         // /dev/zero has no end, so reading it as a table until the end of the file would never
         // finish.
         return std::vector<std::string>{"--pot-table", "/dev/zero"};
       },
       6, "/dev/zero cannot be read: it is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for every case, so a table made for one cannot be found by another. It must
    // outlive the run below, which reads from it.
    TemporaryDirectory scratch;
    std::vector<std::string> arguments = {"adjustable", "--vout", "9", "--iload", "2"};
    const auto table = c.prepare(scratch);
    arguments.insert(arguments.end(), table.begin(), table.end());
    // The fixture still sets QUARNELIS_DRIVE_C to its own drive, whose table serves the other
    // tests. The first two cases therefore also show that --drive-c takes precedence over the
    // environment.
    const auto result = design(arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_TRUE(result.out.empty());
    // This matters for the "no table" case, the one that creates other/KALDORIN: the command must
    // report the missing table and not put one there.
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
    // The loop reads the output voltage from index 2 and the current from index 4, so each row has
    // to keep the order: design, --vout, value, --iload, value.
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
    // Types what a user would at the keyboard. For the first row the script reads
    // {Enter}1{Enter}12{Enter}0.5{Enter}.
    const std::string keys = std::string("{Enter}") + variant.selection + "{Enter}" + variant.design[2] + "{Enter}" +
                             variant.design[4] + "{Enter}";
    // Called directly and not through design(), which would put the word "design" first. The
    // fixture's environment is not set here either, so the drive is passed as an option.
    const auto run = run_executable(QN_EXECUTABLE, {"--display", "headless", "--keys", keys, "--snapshots",
                                                    snapshots.path().string(), "--drive-c", drive.path().string()});
    ASSERT_EQ(run.status, 3) << run.err;  // the keys run out at the parts list's wait
    const fs::path snapshot = snapshots.path() / "0005.png";
    ASSERT_TRUE(fs::exists(snapshot));

    const fs::path picture = drive.path() / "picture.png";
    std::vector<std::string> arguments = variant.design;
    arguments.insert(arguments.end(), {"--picture", picture.string()});
    const auto made = design(arguments);
    // A design that fails a check still gets its picture, so any status but a refusal will do. It
    // is kept, and the two later runs must end with the same one.
    ASSERT_NE(made.status, 2) << made.err;
    const std::string expected = file_text(snapshot);
    // file_text() returns an empty string for a file it cannot open. Without this line two
    // unreadable files would count as equal pictures.
    EXPECT_FALSE(expected.empty());
    // Comparing inside EXPECT_TRUE makes a failure name the snapshot instead of printing the bytes
    // of two PNG files.
    EXPECT_TRUE(file_text(picture) == expected) << "the picture differs from " << snapshot;
    // Only the picture is left beside it: no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(drive.path()), fs::directory_iterator()), 2);

    // The same parts named on the command line make the same picture.
    const json tables = design_json(variant.design, made.status);
    std::string bridge = tables["supply"]["bridge"]["part"];
    // The report calls a bridge of single diodes "4 × 1N4004", while the option is given the part
    // name alone. The multiplication sign takes more than one byte in UTF-8, so the length comes
    // from the string and not from counting its characters. A name without the prefix is passed on
    // unchanged.
    if (bridge.starts_with("4 \u00d7 ")) bridge.erase(0, std::string("4 \u00d7 ").size());
    // A null in the report is passed to --transistor as the word "none".
    const std::string transistor = tables["transistor"].is_null() ? "none" : tables["transistor"].get<std::string>();
    arguments.insert(arguments.end(),
                     {"--regulator", tables["regulator"], "--transistor", transistor, "--bridge", bridge});
    // Without the removal, a second run that wrote nothing would pass by leaving the first picture
    // in place.
    fs::remove(picture);
    const auto named = design(arguments);
    EXPECT_EQ(named.status, made.status) << named.err;
    EXPECT_TRUE(file_text(picture) == expected) << "the picture with the parts named differs from " << snapshot;
  }
}

}  // namespace
}  // namespace qn
