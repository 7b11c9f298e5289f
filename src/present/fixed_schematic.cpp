#include "present/presentation_stages.h"
#include "present/step_table.h"

namespace qn {

namespace {

using namespace steps;

// Frame, panel and the parts every fixed design has.
constexpr Step table_a[] = {
    /*  1 */ enter_graphics_mode(),
    /*  2 */ set_foreground(15),
    /*  3 */ box(1, 18, 638, 463),
    /*  4 */ paint(2, 19, 1, 15),
    /*  5 */ box(8, 280, 180, 450),
    /*  6 */ paint(9, 281, 0, 15),
    /*  7 */ path(60, 280, "D170"),
    /*  8 */ path(300, 175, "D41", "R81", "U41", "L81"),
    /*  9 */ path(381, 196, "R145"),
    /* 10 */ terminal_circle(529, 196),
    /* 11 */ path(341, 216, "D75"),
    /* 12 */ ground(341, 291),
    /* 13 */ junction_dot(401, 196),
    /* 14 */ capacitor(401),
    /* 15 */ junction_dot(280, 196),
    /* 16 */ capacitor(280),
    /* 17 */ text(12, 37, "I"),
    /* 18 */ text(12, 49, "O"),
    /* 19 */ text(15, 42, "G"),
    /* 20 */ text(13, 42, "IC1"),
    /* 21 */ text(16, 38, "C1"),
    /* 22 */ text(16, 47, "C2"),
    /* 23 */ text(16, 60, "D2"),
    /* 24 */ text(12, 68, "Regulated"),
    /* 25 */ text(13, 70, "Output"),
};

// With the pass transistor: R1 in the input wire, Q1 above it, D1 to ground.
constexpr Row table_b[] = {
    /*  1 */ {always, text(5, 29, "Q1")},
    /*  2 */ {always, text(16, 26, "D1")},
    /*  3 */ {always, text(14, 19, "R1")},
    /*  4 */ {always, text(13, 3, "Rec/")},
    /*  5 */ {always, text(14, 2, "Filtered")},
    /*  6 */ {always, text(15, 3, "Input")},
    /*  7 */ {always, path(300, 196, "L120", "H5", "G10", "H10", "G10", "H10", "G10", "H5", "L60").shows(resistor)},
    /*  8 */ {always, circle(230, 100, 20).shows(transistor)},
    /*  9 */ {always, path(230, 196, "U90")},
    /* 10 */ {always, path(218, 106, "R24").shows(part)},
    /* 11 */ {always, path(224, 106, "H13", "L120", "D104")},
    /* 12 */ {always, junction_dot(91, 196)},
    /* 13 */ {always, path(236, 106, "E13", "R152", "D103")},
    /* 14 */ {always, terminal_circle(56, 196)},
    /* 15 */ {always, junction_dot(230, 196)},
    /* 16 */ {always, path(230, 196, "D50")},
    /* 17 */ {P, path(224, 106, "U5").shows(emitter_in)},
    /* 18 */ {P, path(230, 246, "G10", "R20", "H10").shows(diode_up)},
    /* 19 */ {P, path(220, 246, "R20").shows(part)},
    /* 20 */ {P, path(230, 256, "D45")},
    /* 21 */ {P, ground(230, 301)},
    /* 22 */ {N, path(211, 93, "D5").shows(emitter_out)},
    /* 23 */ {N, path(211, 93, "R5").shows(part)},
    /* 24 */ {N, path(230, 246, "L10", "F10", "E10", "L10").shows(diode_down)},
    /* 25 */ {N, path(220, 256, "R20").shows(part)},
    /* 26 */ {N, path(230, 256, "D45")},
    /* 27 */ {N, ground(230, 301)},
};

// Without the pass transistor: D1 bridges the regulator above it.
constexpr Row table_c[] = {
    /*  1 */ {always, terminal_circle(190, 196)},
    /*  2 */ {always, path(300, 196, "L106")},
    /*  3 */ {always, text(6, 43, "D1")},
    /*  4 */ {always, text(12, 12, "Rec/filtered")},
    /*  5 */ {always, text(13, 15, "Input")},
    /*  6 */ {P, junction_dot(451, 196)},
    /*  7 */ {P, path(401, 196, "U75", "L55")},
    /*  8 */ {P, path(346, 121, "U10", "G10", "F10", "U10").shows(diode_left)},
    /*  9 */ {P, path(336, 111, "D20").shows(part)},
    /* 10 */ {P, path(336, 121, "L56", "D75")},
    /* 11 */ {N, junction_dot(451, 196)},
    /* 12 */ {N, path(401, 196, "U75", "L55")},
    /* 13 */ {N, path(346, 121, "H10", "D20", "E10").shows(diode_right)},
    /* 14 */ {N, path(346, 111, "D20").shows(part)},
    /* 15 */ {N, path(336, 121, "L56", "D75")},
};

// D2 from the output wire to ground.
constexpr Row table_d[] = {
    /*  1 */ {P, junction_dot(451, 196)},
    /*  2 */ {P, path(451, 196, "D50")},
    /*  3 */ {P, path(451, 246, "F10", "L20", "E10").shows(diode_up)},
    /*  4 */ {P, path(441, 246, "R20").shows(part)},
    /*  5 */ {P, path(451, 256, "D45")},
    /*  6 */ {P, ground(451, 301)},
    /*  7 */ {N, junction_dot(451, 196)},
    /*  8 */ {N, path(451, 196, "D50")},
    /*  9 */ {N, path(451, 246, "L10", "F10", "E10", "L10").shows(diode_down)},
    /* 10 */ {N, path(441, 256, "R20").shows(part)},
    /* 11 */ {N, path(451, 256, "D45")},
    /* 12 */ {N, ground(451, 301)},
};

}  // namespace

void draw_fixed_schematic(DesignContext& context) {
  const DesignRecord& record = context.record;
  if (record.menu_return_requested()) return;
  Screen& screen = context.screen;
  run_steps(screen, table_a);
  if (record.needs_pass_transistor()) {
    run_steps(screen, table_b, record.polarity);
  } else {
    run_steps(screen, table_c, record.polarity);
  }
  run_steps(screen, table_d, record.polarity);
}

}  // namespace qn
