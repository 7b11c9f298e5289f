#include "present/presentation_stages.h"
#include "present/step_table.h"

namespace qn {

namespace {

using namespace steps;

// Frame, panel, regulator and its programming network R1 and R2.
constexpr Step table_a[] = {
    /*  1 */ enter_graphics_mode(),
    /*  2 */ set_foreground(15),
    /*  3 */ box(1, 18, 638, 463),
    /*  4 */ paint(2, 19, 1, 15),
    /*  5 */ box(8, 250, 160, 450),
    /*  6 */ paint(9, 261, 0, 15),
    /*  7 */ path(70, 250, "D199"),
    /*  8 */ path(300, 175, "D41", "R81", "U41", "L81"),
    /*  9 */ path(381, 196, "R145"),
    /* 10 */ terminal_circle(529, 196),
    /* 11 */ path(341, 216, "D130", "F5", "G10", "F10", "G10", "F10", "G10", "F5", "D30").shows(resistor),
    /* 12 */ ground(341, 436),
    /* 13 */ junction_dot(341, 410),
    /* 14 */ path(340, 410, "R20", "U39", "L15"),
    /* 15 */ path(345, 371, "E5").shows(wiper_left),
    /* 16 */ path(345, 371, "F5").shows(part),
    /* 17 */ path(401, 196, "D30", "F5", "G10", "F10", "G10", "F10", "G10", "F5", "D30", "L61").shows(resistor),
    /* 18 */ junction_dot(341, 316),
    /* 19 */ junction_dot(401, 196),
    /* 20 */ junction_dot(451, 196),
    /* 21 */ capacitor(451),
    /* 22 */ junction_dot(280, 196),
    /* 23 */ capacitor(280),
    /* 24 */ text(12, 37, "I"),
    /* 25 */ text(12, 49, "O"),
    /* 26 */ text(15, 42, "G"),
    /* 27 */ text(13, 42, "IC1"),
    /* 28 */ text(16, 38, "C1"),
    /* 29 */ text(16, 54, "C2"),
    /* 30 */ text(16, 48, "R1"),
    /* 31 */ text(16, 66, "D2"),
    /* 32 */ text(12, 68, "Regulated"),
    /* 33 */ text(13, 70, "Output"),
    /* 34 */ text(24, 40, "R2"),
};

// With the pass transistor: R3 in the input wire, the PNP Q1 above it, D1 to ground.
constexpr Step table_b[] = {
    /*  1 */ text(5, 29, "Q1"),
    /*  2 */ text(16, 26, "D1"),
    /*  3 */ text(14, 19, "R3"),
    /*  4 */ text(13, 3, "Rec/"),
    /*  5 */ text(14, 2, "Filtered"),
    /*  6 */ text(15, 3, "Input"),
    /*  7 */ path(300, 196, "L120", "H5", "G10", "H10", "G10", "H10", "G10", "H5", "L60").shows(resistor),
    /*  8 */ circle(230, 100, 20).shows(transistor),
    /*  9 */ path(230, 196, "U90"),
    /* 10 */ path(218, 106, "R24").shows(part),
    /* 11 */ path(224, 106, "H13", "L120", "D104"),
    /* 12 */ junction_dot(91, 196),
    /* 13 */ path(236, 106, "E13", "R152", "D103"),
    /* 14 */ terminal_circle(56, 196),
    /* 15 */ junction_dot(230, 196),
    /* 16 */ path(230, 196, "D50"),
    /* 17 */ path(224, 106, "U5").shows(emitter_in),
    /* 18 */ path(230, 246, "G10", "R20", "H10").shows(diode_up),
    /* 19 */ path(220, 246, "R20").shows(part),
    /* 20 */ path(230, 256, "D45"),
    /* 21 */ ground(230, 301),
};

// Without the pass transistor: D1 bridges the regulator above it.
constexpr Step table_c[] = {
    /*  1 */ terminal_circle(190, 196),
    /*  2 */ path(300, 196, "L106"),
    /*  3 */ text(6, 43, "D1"),
    /*  4 */ text(12, 16, "Rec/Filtered"),
    /*  5 */ text(13, 19, "Input"),
    /*  6 */ junction_dot(451, 196),
    /*  7 */ path(401, 196, "U75", "L55"),
    /*  8 */ path(346, 121, "U10", "G10", "F10", "U10").shows(diode_left),
    /*  9 */ path(336, 111, "D20").shows(part),
    /* 10 */ path(336, 121, "L56", "D75"),
};

// D2 from the output wire to ground, right of C2.
constexpr Step table_d[] = {
    /* 1 */ junction_dot(501, 196),
    /* 2 */ path(501, 196, "D50"),
    /* 3 */ path(501, 246, "F10", "L20", "E10").shows(diode_up),
    /* 4 */ path(491, 246, "R20").shows(part),
    /* 5 */ path(501, 256, "D45"),
    /* 6 */ ground(501, 301),
};

}  // namespace

void draw_adjustable_schematic(DesignContext& context) {
  const DesignRecord& record = context.record;
  if (record.menu_return_requested()) return;
  Screen& screen = context.screen;
  run_steps(screen, table_a);
  if (record.needs_pass_transistor()) {
    run_steps(screen, table_b);
  } else {
    run_steps(screen, table_c);
  }
  run_steps(screen, table_d);
}

}  // namespace qn
