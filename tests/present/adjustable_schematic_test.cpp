/*
 * Checks the adjustable regulator's schematic by its pixels: the test builds a design record,
 * draws it on a Stage's screen and holds the screen against a list of probes, some for strokes
 * that must be there and some for spots that must stay clear. Shared helpers give the probes for
 * the frame, the regulator and the input side, while programming_network gives those for R1, R2
 * and the parts to the right of them. One test body serves the designs with and without a pass
 * transistor, because only the input side's probes differ.
 */
#include <gtest/gtest.h>

#include "result_picture_fixture.h"
#include "schematic_probes.h"
#include "support/screen_rows.h"

namespace qn::testing {
namespace {

// R2 on the G lead with its wiper, R1 from the output node to the G lead.
Probes programming_network() {
  // The clear stretches end just before a zig-zag crosses the line of its own lead. R2's stroke
  // from (346, 351) to (336, 361) meets x 341 at y 356, so its probe runs from y 347 to 355; R1's
  // meets x 401 at y 236, so its probe stops at 235.
  Probes probes = {
      on(341, 216, 341, 346, "G lead down to R2"),
      on(341, 346, 346, 351, "R2 zig-zag"),
      on(346, 351, 336, 361, "R2 zig-zag"),
      on(336, 361, 346, 371, "R2 zig-zag"),
      on(346, 371, 336, 381, "R2 zig-zag"),
      on(336, 381, 346, 391, "R2 zig-zag"),
      on(346, 391, 336, 401, "R2 zig-zag"),
      on(336, 401, 341, 406, "R2 zig-zag"),
      off(341, 347, 341, 355, "the zig-zag breaks the G lead"),
      on(341, 406, 341, 436, "lead from R2 down to ground"),
      on(340, 410, 360, 410, "wiper lead from (340, 410)"),
      on(360, 410, 360, 371, "wiper lead up"),
      on(360, 371, 345, 371, "wiper lead left to the tip"),
      off(361, 410, "wiper lead turns at x 360"),
      off(360, 370, "wiper lead turns at y 371"),
      on(345, 371, 350, 366, "wiper arrowhead, upper stroke"),
      on(345, 371, 350, 376, "wiper arrowhead, lower stroke"),
      on(345, 371, "wiper arrow tip"),
      off(344, 371, "the tip stops one pixel short of the zig-zag"),
      off(351, 365, "upper arrow stroke is 6 pixels"),
      off(351, 377, "lower arrow stroke is 6 pixels"),
      on(401, 196, 401, 226, "R1 upper lead"),
      on(401, 226, 406, 231, "R1 zig-zag"),
      on(406, 231, 396, 241, "R1 zig-zag"),
      on(396, 241, 406, 251, "R1 zig-zag"),
      on(406, 251, 396, 261, "R1 zig-zag"),
      on(396, 261, 406, 271, "R1 zig-zag"),
      on(406, 271, 396, 281, "R1 zig-zag"),
      on(396, 281, 401, 286, "R1 zig-zag"),
      off(401, 227, 401, 235, "the zig-zag breaks R1's lead"),
      on(401, 286, 401, 316, "R1 lower lead"),
      on(401, 316, 340, 316, "R1 lead across the G lead to x 340"),
      off(338, 316, "R1's lead ends at x 340"),
      off(402, 316, "R1's lead turns at x 401"),
      off(408, 246, 411, 246, "no capacitor at x 401"),
      off(411, 251, "no capacitor at x 401"),
  };
  append(probes, ground(341, 436, "R2"));
  append(probes, junction_dot(341, 410, "R2 lower end"));
  append(probes, junction_dot(341, 316, "R1 on the G lead"));
  // R1 takes x 401, where the fixed schematic has C2, so C2 and D2 both stand 50 pixels further
  // right here.
  append(probes, junction_dot(451, 196, "C2 node"));
  append(probes, capacitor(451, "C2"));
  append(probes, junction_dot(501, 196, "D2 node"));
  append(probes, grounded_diode(501, true, "D2"));
  // The fixed schematic has D2 at x 451, so this makes sure that no diode is drawn there as well.
  append(probes, {off(441, 256, 450, 256, "no diode at x 451")});
  return probes;
}

class AdjustableSchematic : public ::testing::TestWithParam<bool> {};

TEST_P(AdjustableSchematic, DrawsEveryPartWhereItBelongs) {
  const bool pass = GetParam();
  // Load and transistor change together: 2 A with a 2N3791, or 1 A with an empty name, which
  // stands for no transistor.
  Stage stage(adjustable_record(12, pass ? 2.0f : 1.0f, "LM317T", "1N4001", pass ? "2N3791" : "", 2500));
  stage.draw(true);

  EXPECT_EQ(stage.screen.mode(), ScreenMode::graphics);
  EXPECT_EQ(stage.screen.foreground(), 15);
  Probes probes = frame_and_panel(8, 250, 160, 450, 70, 449);
  append(probes, regulator_and_output());
  append(probes, programming_network());
  append(probes, pass ? pass_network(true) : direct_input());
  if (!pass) append(probes, bridging_d1(true));
  expect_probes(stage.screen, probes);
}

INSTANTIATE_TEST_SUITE_P(Variants, AdjustableSchematic, ::testing::Bool(),
                         [](const auto& variant) { return variant.param ? "pass" : "plain"; });

}  // namespace
}  // namespace qn::testing
