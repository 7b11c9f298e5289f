#include <gtest/gtest.h>

#include "result_picture_fixture.h"
#include "schematic_probes.h"
#include "support/screen_rows.h"

namespace qn::testing {
namespace {

struct FixedVariant {
  const char* name;
  float volts;
  const char* polarity;
  bool pass;
};

class FixedSchematic : public ::testing::TestWithParam<FixedVariant> {};

void PrintTo(const FixedVariant& v, std::ostream* out) { *out << v.name; }

DesignRecord record_for(const FixedVariant& v) {
  const bool positive = std::string_view(v.polarity) == "P";
  return fixed_record(v.volts, v.pass ? 11.0f : 0.5f, {}, positive ? "7812" : "7912", "1N4001",
                      v.pass ? (positive ? "2N3791" : "2N3055") : "", v.polarity);
}

TEST_P(FixedSchematic, DrawsEveryPartWhereItBelongs) {
  const FixedVariant& v = GetParam();
  const bool positive = std::string_view(v.polarity) == "P";
  Stage stage(record_for(v));
  stage.draw(false);

  EXPECT_EQ(stage.screen.mode(), ScreenMode::graphics);
  EXPECT_EQ(stage.screen.foreground(), 15);
  Probes probes = frame_and_panel(8, 280, 180, 450, 60, 450);
  append(probes, regulator_and_output());
  append(probes, {on(341, 216, 341, 291, "IC1 common lead")});
  append(probes, ground(341, 291, "IC1"));
  append(probes, capacitor(401, "C2"));
  append(probes, junction_dot(451, 196, "D2 node"));
  append(probes, grounded_diode(451, positive, "D2"));
  append(probes, v.pass ? pass_network(positive) : direct_input());
  if (!v.pass) append(probes, bridging_d1(positive));
  expect_probes(stage.screen, probes);
}

INSTANTIATE_TEST_SUITE_P(Variants, FixedSchematic,
                         ::testing::Values(FixedVariant{"positive", 12, "P", false},
                                           FixedVariant{"positive_pass", 12, "P", true},
                                           FixedVariant{"negative", -12, "N", false},
                                           FixedVariant{"negative_pass", -12, "N", true}),
                         [](const auto& variant) { return std::string(variant.param.name); });

TEST(FixedSchematicFlags, MenuReturnDrawsNothingAndStaysInTextMode) {
  Stage stage(fixed_record(12, 0.5f, {15, 18}, "7812", "1N4001", "", "P"));
  stage.record.menu_return = "TRUE";
  stage.screen.set_cursor(12, 32);
  stage.screen.print_text("COMPUTING VALUES", true);
  stage.draw(false);
  EXPECT_EQ(stage.screen.mode(), ScreenMode::text);
  EXPECT_EQ(row_text(stage.screen, 12), padded("                               COMPUTING VALUES"));
  EXPECT_EQ(stage.screen.cursor_row(), 13);
}

TEST(FixedSchematicFlags, AnotherPolarityDrawsNeitherDiodeNorItsNode) {
  for (const char* polarity : {"", "p", "P ", "NP"}) {
    Stage stage(fixed_record(12, 0.5f, {}, "7812", "1N4001", "", polarity));
    stage.draw(false);
    Probes probes = direct_input();
    append(probes, {off(451, 194, "no D2 node"), off(451, 200, 451, 300, "no D2"),
                    off(401, 193, 401, 121, "no bridging D1"), off(336, 111, 336, 131, "no bridging D1")});
    append(probes, capacitor(401, "C2"));
    SCOPED_TRACE(std::string("polarity \"") + polarity + "\"");
    expect_probes(stage.screen, probes);
  }
  Stage stage(fixed_record(12, 11, {}, "7812", "1N5400", "2N3791", "x"));
  stage.draw(false);
  expect_probes(stage.screen, {on(230, 196, 230, 246, "D1 upper lead is drawn for every polarity"),
                               off(230, 257, 230, 300, "no D1 lower lead"), off(224, 101, 224, 105, "no PNP mark"),
                               off(211, 96, 211, 98, "no NPN mark")});
}

}  // namespace
}  // namespace qn::testing
