#include "present/presentation_stages.h"
#include "present/step_table.h"
#include "screen/palette.h"

namespace qn {

namespace {

using namespace steps;

// Frame, panel, regulator and its programming network R1 and R2.
constexpr Step every_adjustable_design[] = {
    // The blue frame and the black panel at its lower left.
    enter_graphics_mode(),
    set_foreground(colour::white),
    box(1, 18, 638, 463),
    paint(2, 19, colour::blue, colour::white),
    box(8, 250, 160, 450),
    paint(9, 261, colour::black, colour::white),
    path(70, 250, "D199"),
    // The regulator IC1 and the wire from its output to the terminal.
    path(300, 175, "D41", "R81", "U41", "L81"),
    path(381, 196, "R145"),
    terminal_circle(529, 196),
    path(341, 216, "D130", "F5", "G10", "F10", "G10", "F10", "G10", "F5", "D30").shows(resistor),
    ground(341, 436),
    junction_dot(341, 410),
    path(340, 410, "R20", "U39", "L15"),
    path(345, 371, "E5").shows(wiper_left),
    path(345, 371, "F5").shows(part),
    path(401, 196, "D30", "F5", "G10", "F10", "G10", "F10", "G10", "F5", "D30", "L61").shows(resistor),
    junction_dot(341, 316),
    junction_dot(401, 196),
    junction_dot(451, 196),
    capacitor(451, 196),
    junction_dot(280, 196),
    capacitor(280, 196),
    // IC1's pins and the parts' names.
    text(12, 37, "I"),
    text(12, 49, "O"),
    text(15, 42, "G"),
    text(13, 42, "IC1"),
    text(16, 38, "C1"),
    text(16, 54, "C2"),
    text(16, 48, "R1"),
    text(16, 66, "D2"),
    text(12, 68, "Regulated"),
    text(13, 70, "Output"),
    text(24, 40, "R2"),
};

// With the pass transistor: R3 in the input wire, the PNP Q1 above it, D1 to ground.
constexpr Step input_with_pass_transistor[] = {
    text(5, 29, "Q1"),
    text(16, 26, "D1"),
    text(14, 19, "R3"),
    text(13, 3, "Rec/"),
    text(14, 2, "Filtered"),
    text(15, 3, "Input"),
    path(300, 196, "L120", "H5", "G10", "H10", "G10", "H10", "G10", "H5", "L60").shows(resistor),
    circle(230, 100, 20).shows(transistor),
    path(230, 196, "U90"),
    path(218, 106, "R24").shows(part),
    path(224, 106, "H13", "L120", "D104"),
    junction_dot(91, 196),
    path(236, 106, "E13", "R152", "D103"),
    terminal_circle(56, 196),
    junction_dot(230, 196),
    path(230, 196, "D50"),
    path(224, 106, "U5").shows(emitter_in),
    path(230, 246, "G10", "R20", "H10").shows(diode_up),
    path(220, 246, "R20").shows(part),
    path(230, 256, "D45"),
    ground(230, 301),
};

// Without the pass transistor: D1 bridges the regulator above it.
constexpr Step input_without_pass_transistor[] = {
    terminal_circle(190, 196),
    path(300, 196, "L106"),
    text(6, 43, "D1"),
    text(12, 16, "Rec/Filtered"),
    text(13, 19, "Input"),
    junction_dot(451, 196),
    path(401, 196, "U75", "L55"),
    path(346, 121, "U10", "G10", "F10", "U10").shows(diode_left),
    path(336, 111, "D20").shows(part),
    path(336, 121, "L56", "D75"),
};

// D2 from the output wire to ground, right of C2.
constexpr Step output_diode[] = {
    junction_dot(501, 196),
    path(501, 196, "D50"),
    path(501, 246, "F10", "L20", "E10").shows(diode_up),
    path(491, 246, "R20").shows(part),
    path(501, 256, "D45"),
    ground(501, 301),
};

}  // namespace

void draw_adjustable_schematic(DesignContext& context) {
  const DesignRecord& record = context.record;
  Screen& screen = context.screen;
  run_steps(screen, every_adjustable_design);
  if (record.pass_transistor) {
    run_steps(screen, input_with_pass_transistor);
  } else {
    run_steps(screen, input_without_pass_transistor);
  }
  run_steps(screen, output_diode);
}

}  // namespace qn
