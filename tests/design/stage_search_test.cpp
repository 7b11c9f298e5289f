// Parts the user names in place of the tables', and the search of the part
// table for stages that work.
#include "design/stage_search.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/designed_record.h"

namespace qn {
namespace {

DesignRecord designed(DesignKind kind, float vout, float iload) { return testing::designed_record(kind, vout, iload); }

TEST(PartChoice, NamedPartsReplaceTheTablesOrAreRefusedWithWhatServes) {
  struct Case {
    const char* name;
    DesignKind kind;
    float vout;
    PartChoice choice;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {"a larger regulator",
       DesignKind::positive,
       12,
       {.regulator = "78S12", .transistor = {}, .bridge = {}, .sense_ohm = {}},
       ""},
      {"another voltage",
       DesignKind::positive,
       12,
       {.regulator = "7805", .transistor = {}, .bridge = {}, .sense_ohm = {}},
       "--regulator '7805' cannot serve this design: give 78L12, 7812, 78S12, 78T12, 78H12 or 78M12"},
      {"the other polarity",
       DesignKind::negative,
       -12,
       {.regulator = "7812", .transistor = {}, .bridge = {}, .sense_ohm = {}},
       "--regulator '7812' cannot serve this design: give 79L12, 7912 or 79M12"},
      {"an unknown part",
       DesignKind::adjustable,
       9,
       {.regulator = "LM7812", .transistor = {}, .bridge = {}, .sense_ohm = {}},
       "--regulator 'LM7812' is not a part the program knows: give LM350T, LM338K, LM317LZ or LM317T"},
      {"a PNP for a negative stage",
       DesignKind::negative,
       -15,
       {.regulator = {}, .transistor = "MJ2955", .bridge = {}, .sense_ohm = {}},
       "--transistor 'MJ2955' is of the other polarity for this design: give 2N3055 or TIP3055 (or two in parallel: "
       "2x2N3055, 2xTIP3055), or none"},
      {"no transistor",
       DesignKind::positive,
       12,
       {.regulator = {}, .transistor = "none", .bridge = {}, .sense_ohm = {}},
       ""},
      {"two in parallel",
       DesignKind::positive,
       12,
       {.regulator = {}, .transistor = "2xMJ2955", .bridge = {}, .sense_ohm = {}},
       ""},
      {"two of the other polarity",
       DesignKind::negative,
       -15,
       {.regulator = {}, .transistor = "2xMJ2955", .bridge = {}, .sense_ohm = {}},
       "--transistor '2xMJ2955' is of the other polarity for this design: give 2N3055 or TIP3055 (or two in parallel: "
       "2x2N3055, 2xTIP3055), or none"},
      {"three in parallel",
       DesignKind::positive,
       12,
       {.regulator = {}, .transistor = "3xMJ2955", .bridge = {}, .sense_ohm = {}},
       "--transistor '3xMJ2955' puts more than two in parallel, which the program does not design: give 2N3791, "
       "MJ2955 or TIP2955 (or two in parallel: 2x2N3791, 2xMJ2955, 2xTIP2955), or none"},
      {"two of an unknown part",
       DesignKind::positive,
       12,
       {.regulator = {}, .transistor = "2xBD140", .bridge = {}, .sense_ohm = {}},
       "--transistor '2xBD140' is not a part the program knows: give 2N3791, MJ2955 or TIP2955 (or two in parallel: "
       "2x2N3791, 2xMJ2955, 2xTIP2955), or none"},
      {"the prefix alone",
       DesignKind::positive,
       12,
       {.regulator = {}, .transistor = "2x", .bridge = {}, .sense_ohm = {}},
       "--transistor '2x' is not a part the program knows: give 2N3791, MJ2955 or TIP2955 (or two in parallel: "
       "2x2N3791, 2xMJ2955, 2xTIP2955), or none"},
      {"a sense resistor with Q1",
       DesignKind::negative,
       -15,
       {.regulator = {}, .transistor = {}, .bridge = {}, .sense_ohm = 2.2},
       ""},
      {"a sense resistor and no Q1",
       DesignKind::negative,
       -15,
       {.regulator = {}, .transistor = "none", .bridge = {}, .sense_ohm = 2.2},
       "--sense-resistor needs a pass transistor, and this stage has none: give --transistor PART too"},
      {"a bridge by its diode",
       DesignKind::positive,
       12,
       {.regulator = {}, .transistor = {}, .bridge = "1N5404", .sense_ohm = {}},
       ""},
      {"an unknown bridge",
       DesignKind::positive,
       12,
       {.regulator = {}, .transistor = {}, .bridge = "W04", .sense_ohm = {}},
       "--bridge 'W04' is not a bridge the program knows: give 4 \u00d7 1N4004, 4 \u00d7 1N5404, GBU8G, KBPC2504 or "
       "KBPC3504"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesignRecord record = designed(c.kind, c.vout, 3);
    const DesignRecord before = record;
    SupplyOptions supply;
    EXPECT_EQ(apply_part_choice(c.choice, record, supply), c.error);
    if (!c.error.empty()) continue;
    if (c.choice.regulator) {
      EXPECT_EQ(record.regulator_part, *c.choice.regulator);
    }
    if (c.choice.transistor) {
      EXPECT_EQ(record.pass_transistor, *c.choice.transistor != "none");
      EXPECT_EQ(record.transistor_part, *c.choice.transistor == "none" ? "" : *c.choice.transistor);
    } else {
      EXPECT_EQ(record.transistor_part, before.transistor_part);
    }
    if (c.choice.bridge) {
      ASSERT_NE(supply.bridge, nullptr);
    }
    EXPECT_EQ(record.sense_ohm, c.choice.sense_ohm.value_or(tables_sense_ohm));
  }
}

// The chosen parts are the design's: the supply and the checks follow them.
TEST(PartChoice, TheModelUsesTheChosenParts) {
  DesignRecord record = designed(DesignKind::positive, 12, 5);  // the tables: a 78H12, failing its heat
  SupplyOptions supply;
  ASSERT_EQ(apply_part_choice({.regulator = "7812", .transistor = "MJ2955", .bridge = "KBPC2504", .sense_ohm = {}},
                              record, supply),
            "");
  const DesignModel model = model_design(record, {}, supply);
  EXPECT_EQ(model.regulator->part, "7812");
  EXPECT_EQ(model.transistor->part, "MJ2955");
  EXPECT_EQ(model.supply.bridge->part, "KBPC2504");
  EXPECT_GT(model.collector_a, 3.5);
}

TEST(StageSearch, FindsStagesThatPassRankedByHeatThenParts) {
  const DesignRecord record = designed(DesignKind::positive, 12, 5);
  const StageSearch search = search_stages(record, {}, {}, 3);
  ASSERT_EQ(search.best.size(), 3u);
  EXPECT_TRUE(search.why_none.empty());
  for (const StageSuggestion& stage : search.best) {
    EXPECT_EQ(stage.verdict, CheckStatus::pass);
    for (const CheckResult& check : stage.checks) EXPECT_NE(check.status, CheckStatus::fail) << check_id_name(check.id);
  }
  for (std::size_t i = 1; i < search.best.size(); ++i) {
    EXPECT_LE(search.best[i - 1].heat_w, 1.05 * search.best[i].heat_w + 0.1);
  }
  // The tables' own choice, a 78H12 alone, fails: the search is where a working stage comes from.
  const DesignModel tables = model_design(record, {});
  EXPECT_EQ(overall_verdict(check_design(tables, record, {})), CheckStatus::fail);
  EXPECT_EQ(search_stages(record, {}, {}, 1).best.size(), 1u);
}

// At 5 V 10 A no one transistor of the table carries the current and its
// heat: the stages that pass have two in parallel.
TEST(StageSearch, TwoInParallelWhereOneCannotCarryItsHeat) {
  const DesignRecord record = designed(DesignKind::positive, 5, 10);
  const StageSearch search = search_stages(record, {}, {}, 20);
  ASSERT_FALSE(search.best.empty());
  EXPECT_EQ(search.best.front().verdict, CheckStatus::pass);
  for (const StageSuggestion& stage : search.best) {
    if (stage.verdict != CheckStatus::pass) continue;
    SCOPED_TRACE(*stage.parts.regulator + " " + *stage.parts.transistor + " " + *stage.parts.bridge);
    EXPECT_TRUE(stage.parts.transistor->starts_with("2x"));
    EXPECT_EQ(stage.model.transistor_count, 2);
    EXPECT_EQ(stage.part_count, 5);  // Q1, Q2, their emitter resistors and the sense resistor
    // Its heat counts all of it: the regulator, both transistors and both emitter resistors.
    EXPECT_DOUBLE_EQ(stage.heat_w, stage.model.regulator_w + stage.model.transistors_w + stage.model.emitters_w);
    // The same stage with one of them does not pass: that transistor's heat fails or warns.
    DesignRecord one = record;
    PartChoice single = stage.parts;
    single.transistor = stage.parts.transistor->substr(2);
    SupplyOptions supply;
    ASSERT_EQ(apply_part_choice(single, one, supply), "");
    const auto checks = check_design(model_design(one, {}, supply), one, {});
    EXPECT_NE(overall_verdict(checks), CheckStatus::pass);
    for (const CheckResult& check : checks) {
      if (check.id == CheckId::pass_transistor_heat) {
        EXPECT_NE(check.status, CheckStatus::pass) << check.summary;
      }
    }
  }
  // Two are tried only beside one that fails or warns on its current or heat.
  const StageSearch light = search_stages(designed(DesignKind::positive, 12, 2), {}, {}, 50);
  for (const StageSuggestion& stage : light.best) EXPECT_FALSE(stage.parts.transistor->starts_with("2x"));
  // Six regulators, none or three transistors, five bridges; and again with
  // a larger sense resistor where the 7812 and the 78M12 carry too much
  // through 0.6 Ω (the 78L12's 100 mA is beyond any).
  EXPECT_EQ(light.candidates, 6 * 4 * 5 + 2 * 3 * 5);
}

TEST(StageSearch, NoPassTransistorWhereTheLoadNeverTurnsOneOn) {
  const StageSearch search = search_stages(designed(DesignKind::positive, 12, 0.05f), {}, {}, 50);
  ASSERT_FALSE(search.best.empty());
  for (const StageSuggestion& stage : search.best) EXPECT_EQ(*stage.parts.transistor, "none");
  EXPECT_EQ(search.candidates, 6 * 5);  // six 12 V regulators, five bridges
}

TEST(StageSearch, SaysWhatStopsEveryStage) {
  // At 24 V the no-load peak of any transformer at high mains passes the 40 V limit.
  const StageSearch search = search_stages(designed(DesignKind::positive, 24, 2), {}, {}, 3);
  EXPECT_TRUE(search.best.empty());
  EXPECT_NE(search.why_none.find("every one fails or warns on"), std::string::npos) << search.why_none;
  EXPECT_NE(search.why_none.find("input-max"), std::string::npos) << search.why_none;
  // A stage that only warns is offered, marked, with why none passes.
  const StageSearch warned = search_stages(designed(DesignKind::positive, 12, 8), {}, {}, 2);
  ASSERT_FALSE(warned.best.empty());
  EXPECT_EQ(warned.best.front().verdict, CheckStatus::warn);
  EXPECT_NE(warned.why_none.find("The closest warns regulator-heat"), std::string::npos) << warned.why_none;
}

// At −15 V 3 A the 0.6 Ω sense resistor leaves every regulator above its
// rating (VBE / R is already 1.17 A): the stage that passes has the smallest
// E12 resistor at which the regulator carries at most half its rating.
TEST(StageSearch, ALargerSenseResistorWhereTheRegulatorCarriesTooMuch) {
  const DesignRecord record = designed(DesignKind::negative, -15, 3);
  const StageSearch search = search_stages(record, {}, {}, 20);
  ASSERT_FALSE(search.best.empty());
  const StageSuggestion& best = search.best.front();
  EXPECT_EQ(best.verdict, CheckStatus::pass) << search.why_none;
  EXPECT_TRUE(search.why_none.empty());
  for (const StageSuggestion& stage : search.best) {
    if (stage.verdict != CheckStatus::pass) continue;
    SCOPED_TRACE(*stage.parts.regulator + " " + *stage.parts.transistor + " " + *stage.parts.bridge);
    ASSERT_TRUE(stage.parts.sense_ohm.has_value());
    EXPECT_EQ(stage.record.sense_ohm, *stage.parts.sense_ohm);
    const double half = 0.5 * stage.model.regulator->rated_a;
    EXPECT_LE(stage.model.regulator_a, half * (1 + 1e-6));
    // The next smaller value of the series leaves it more than half.
    const auto values = sense_resistor_values();
    const auto at = std::find(values.begin(), values.end(), *stage.parts.sense_ohm);
    ASSERT_NE(at, values.end());
    ASSERT_NE(at, values.begin());
    DesignRecord smaller = stage.record;
    smaller.sense_ohm = *(at - 1);
    EXPECT_GT(current_split(smaller).regulator_a, half);
    // With the tables' 0.6 Ω the same parts warn or fail on the regulator's current.
    PartChoice tables = stage.parts;
    tables.sense_ohm.reset();
    DesignRecord plain = record;
    SupplyOptions supply;
    ASSERT_EQ(apply_part_choice(tables, plain, supply), "");
    for (const CheckResult& check : check_design(model_design(plain, {}, supply), plain, {})) {
      if (check.id == CheckId::regulator_current) {
        EXPECT_NE(check.status, CheckStatus::pass) << check.summary;
      }
    }
  }
}

}  // namespace
}  // namespace qn
