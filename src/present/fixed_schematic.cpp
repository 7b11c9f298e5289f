/*
 * Draws the schematic of a fixed design by running tables of drawing steps onto one screen. The
 * table common to all designs goes first, then one of two input tables, chosen by whether the
 * record has a pass transistor, then the output diode. Rows of the later tables are marked always,
 * positive or negative, and the record's kind is passed along with them for that choice. The
 * tables share no variables, only pixel coordinates, so a part moved in one must still meet the
 * wires of the others.
 */
#include "present/presentation_stages.h"
#include "present/step_table.h"
#include "screen/palette.h"

namespace qn {

namespace {

using namespace steps;

// Frame, panel and the parts every fixed design has.
constexpr Step every_fixed_design[] = {
    // The blue frame and the black panel at its lower left.
    enter_graphics_mode(),
    set_foreground(colour::white),
    box(1, 18, 638, 463),
    paint(2, 19, colour::blue, colour::white),
    box(8, 280, 180, 450),
    paint(9, 281, colour::black, colour::white),
    path(60, 280, "D170"),
    // The regulator IC1 and the wire from its output to the terminal.
    path(300, 175, "D41", "R81", "U41", "L81"),
    path(381, 196, "R145"),
    terminal_circle(529, 196),
    path(341, 216, "D75"),
    ground(341, 291),
    junction_dot(401, 196),
    capacitor(401, 196),
    junction_dot(280, 196),
    capacitor(280, 196),
    // IC1's pins and the parts' names.
    text(12, 37, "I"),
    text(12, 49, "O"),
    text(15, 42, "G"),
    text(13, 42, "IC1"),
    text(16, 38, "C1"),
    text(16, 47, "C2"),
    text(16, 60, "D2"),
    text(12, 68, "Regulated"),
    text(13, 70, "Output"),
};

// With the pass transistor: R1 in the input wire, Q1 above it, D1 to ground.
constexpr Row input_with_pass_transistor[] = {
    {always, text(5, 29, "Q1")},
    {always, text(16, 26, "D1")},
    {always, text(14, 19, "R1")},
    {always, text(13, 3, "Rec/")},
    {always, text(14, 2, "Filtered")},
    {always, text(15, 3, "Input")},
    {always, path(300, 196, "L120", "H5", "G10", "H10", "G10", "H10", "G10", "H5", "L60").shows(resistor)},
    {always, circle(230, 100, 20).shows(transistor)},
    {always, path(230, 196, "U90")},
    {always, path(218, 106, "R24").shows(part)},
    {always, path(224, 106, "H13", "L120", "D104")},
    {always, junction_dot(91, 196)},
    {always, path(236, 106, "E13", "R152", "D103")},
    {always, terminal_circle(56, 196)},
    {always, junction_dot(230, 196)},
    {always, path(230, 196, "D50")},
    {positive, path(224, 106, "U5").shows(emitter_in)},
    {positive, path(230, 246, "G10", "R20", "H10").shows(diode_up)},
    {positive, path(220, 246, "R20").shows(part)},
    {positive, path(230, 256, "D45")},
    {positive, ground(230, 301)},
    {negative, path(211, 93, "D5").shows(emitter_out)},
    {negative, path(211, 93, "R5").shows(part)},
    {negative, path(230, 246, "L10", "F10", "E10", "L10").shows(diode_down)},
    {negative, path(220, 256, "R20").shows(part)},
    {negative, path(230, 256, "D45")},
    {negative, ground(230, 301)},
};

// Without the pass transistor: D1 bridges the regulator above it.
constexpr Row input_without_pass_transistor[] = {
    {always, terminal_circle(190, 196)},
    {always, path(300, 196, "L106")},
    {always, text(6, 43, "D1")},
    {always, text(12, 12, "Rec/filtered")},
    {always, text(13, 15, "Input")},
    {positive, junction_dot(451, 196)},
    {positive, path(401, 196, "U75", "L55")},
    {positive, path(346, 121, "U10", "G10", "F10", "U10").shows(diode_left)},
    {positive, path(336, 111, "D20").shows(part)},
    {positive, path(336, 121, "L56", "D75")},
    {negative, junction_dot(451, 196)},
    {negative, path(401, 196, "U75", "L55")},
    {negative, path(346, 121, "H10", "D20", "E10").shows(diode_right)},
    {negative, path(346, 111, "D20").shows(part)},
    {negative, path(336, 121, "L56", "D75")},
};

// D2 from the output wire to ground.
constexpr Row output_diode[] = {
    {positive, junction_dot(451, 196)},
    {positive, path(451, 196, "D50")},
    {positive, path(451, 246, "F10", "L20", "E10").shows(diode_up)},
    {positive, path(441, 246, "R20").shows(part)},
    {positive, path(451, 256, "D45")},
    {positive, ground(451, 301)},
    {negative, junction_dot(451, 196)},
    {negative, path(451, 196, "D50")},
    {negative, path(451, 246, "L10", "F10", "E10", "L10").shows(diode_down)},
    {negative, path(441, 256, "R20").shows(part)},
    {negative, path(451, 256, "D45")},
    {negative, ground(451, 301)},
};

}  // namespace

void draw_fixed_schematic(DesignContext& context) {
  const DesignRecord& record = context.record;
  Screen& screen = context.screen;
  // Has to run before the others: its first step enters graphics mode, and its fills are laid down
  // before the later symbols. Its steps carry no mark, so no kind is passed.
  run_steps(screen, every_fixed_design);
  if (record.pass_transistor) {
    // Polarity changes Q1's emitter arrow and D1's direction here. D1's lower lead and ground are
    // written out under both marks, so moving them means editing both sets.
    run_steps(screen, input_with_pass_transistor, record.kind);
  } else {
    // The input terminal stands at x = 190 here, not at 56, as there is no transistor stage to its
    // left. D1's wires and dot are the same for both polarities, but are listed under each.
    run_steps(screen, input_without_pass_transistor, record.kind);
  }
  // Follows either input table. The lead starts on the output wire at y = 196, drops 50 to the
  // diode at 246, which is 10 high, and goes 45 further from 256 to the ground at 301. The dot at
  // x = 451 is also in the table without the transistor, but with the transistor it comes from
  // here alone.
  run_steps(screen, output_diode, record.kind);
}

}  // namespace qn
