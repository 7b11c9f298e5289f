/*
 * Checks the fixed regulator's schematic by its pixels, for both polarities and with or without a
 * pass transistor. Each variant becomes a design record, is drawn on a Stage and is compared with
 * probes gathered from the shared helpers, where the polarity is passed on to the diodes and the
 * pass network.
 */
#include <gtest/gtest.h>

#include "result_picture_fixture.h"
#include "schematic_probes.h"
#include "support/screen_rows.h"

namespace qn::testing {
namespace {

struct FixedVariant {
  const char* name;
  float volts;
  bool pass;
};

class FixedSchematic : public ::testing::TestWithParam<FixedVariant> {};

void PrintTo(const FixedVariant& v, std::ostream* out) { *out << v.name; }

// The sign of the voltage picks both the regulator and the transistor: -12 V with a pass
// transistor gives a 7912, a 2N3055 and a load of 11 A.
DesignRecord record_for(const FixedVariant& v) {
  const bool positive = v.volts > 0;
  return fixed_record(v.volts, v.pass ? 11.0f : 0.5f, {}, positive ? "7812" : "7912", "1N4001",
                      v.pass ? (positive ? "2N3791" : "2N3055") : "");
}

TEST_P(FixedSchematic, DrawsEveryPartWhereItBelongs) {
  const FixedVariant& v = GetParam();
  const bool positive = v.volts > 0;
  Stage stage(record_for(v));
  stage.draw(false);

  EXPECT_EQ(stage.screen.mode(), ScreenMode::graphics);
  EXPECT_EQ(stage.screen.foreground(), 15);
  Probes probes = frame_and_panel(8, 280, 180, 450, 60, 450);
  append(probes, regulator_and_output());
  // With no R2 below it, the common lead goes straight to ground at y 291.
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
                         ::testing::Values(FixedVariant{"positive", 12, false}, FixedVariant{"positive_pass", 12, true},
                                           FixedVariant{"negative", -12, false},
                                           FixedVariant{"negative_pass", -12, true}),
                         [](const auto& variant) { return std::string(variant.param.name); });

}  // namespace
}  // namespace qn::testing
