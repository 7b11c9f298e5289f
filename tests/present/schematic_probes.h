/*
 * Describes the parts of the schematic and its frame as lists of strokes with the colour they must
 * have, and checks such lists against a Screen. Functions for larger parts append the lists of
 * smaller ones, so a capacitor brings its ground along and the pass network its diode and
 * terminal. White probes demand a line; blue ones just past its end or in a gap demand that
 * nothing was drawn there. The joined list goes to expect_probes(), which hands each entry to
 * stroke_is().
 */
#pragma once
#include <string>
#include <vector>

#include "result_picture_fixture.h"

namespace qn::testing {

// A stroke (or, with both ends equal, a pixel) that a picture must show in one colour.
struct Probe {
  // Both ends belong to the stroke, which must be horizontal, vertical or at 45 degrees because
  // stroke_is() walks it in unit steps.
  int x1, y1, x2, y2;
  std::uint8_t colour;
  std::string what;
};

using Probes = std::vector<Probe>;

inline Probe on(int x1, int y1, int x2, int y2, std::string what) { return {x1, y1, x2, y2, white, std::move(what)}; }
inline Probe on(int x, int y, std::string what) { return {x, y, x, y, white, std::move(what)}; }
// Blue is the field behind the schematic, so this fails on a black hole as well as on a stray
// white line.
inline Probe off(int x1, int y1, int x2, int y2, std::string what) { return {x1, y1, x2, y2, blue, std::move(what)}; }
inline Probe off(int x, int y, std::string what) { return {x, y, x, y, blue, std::move(what)}; }

// The two lists must be different objects, since a vector cannot insert a range of its own
// elements.
inline void append(Probes& to, const Probes& more) { to.insert(to.end(), more.begin(), more.end()); }

// Every probe in one go, each failure saying what it was looking at.
inline void expect_probes(const Screen& screen, const Probes& probes) {
  for (const Probe& p : probes) {
    EXPECT_TRUE(stroke_is(screen, p.x1, p.y1, p.x2, p.y2, p.colour)) << p.what;
  }
}

// The 12 pixels of a radius-2 dot and the 16 of a radius-3 circle.
inline Probes circle_pixels(int cx, int cy, int r, const std::string& what) {
  Probes probes;
  // Each offset stands for its eight reflections.
  std::vector<std::pair<int, int>> offsets = {{r, 0}, {r, 1}};
  // Radius 2 has 4 pixels from (2, 0) and 8 from (2, 1); radius 3 has 4 from (3, 0), 8 from (3, 1)
  // and 4 from (2, 2). These offsets fit no other radius.
  if (r == 3) offsets.push_back({2, 2});
  // About (56, 196) the offset (3, 1) gives (53, 195), (53, 197), (59, 195) and (59, 197), then
  // with the axes swapped (55, 193), (57, 193), (55, 199) and (57, 199). Offsets with a zero or
  // two equal parts probe some pixels twice, which does no harm.
  for (auto [a, b] : offsets) {
    for (int sa : {-1, 1}) {
      for (int sb : {-1, 1}) {
        probes.push_back(on(cx + sa * a, cy + sb * b, what));
        probes.push_back(on(cx + sb * b, cy + sa * a, what));
      }
    }
  }
  return probes;
}

inline Probes junction_dot(int x, int y, const std::string& what) { return circle_pixels(x, y, 2, what + " dot"); }

// A terminal circle with nothing inside it: the wire stops at its ring.
inline Probes terminal(int x, int y, const std::string& what) {
  Probes probes = circle_pixels(x, y, 3, what + " terminal");
  // The ring crosses row y at x - 3 and x + 3, so the five pixels between must stay blue. A wire
  // running on to the centre would colour them.
  append(probes, {off(x - 2, y, x + 2, y, what + " terminal is open inside")});
  return probes;
}

inline Probes ground(int x, int y, const std::string& what) {
  const std::string name = what + " ground";
  // The three strokes reach 10, 7 and 4 pixels to each side, 5 rows apart. The blue pixels beyond
  // their ends fix the exact lengths, and those along x show that no stem joins them.
  return {
      on(x - 10, y, x + 10, y, name + " top stroke"),
      on(x - 7, y + 5, x + 7, y + 5, name + " middle stroke"),
      on(x - 4, y + 10, x + 4, y + 10, name + " bottom stroke"),
      off(x - 11, y, name + " top stroke ends"),
      off(x + 11, y, name + " top stroke ends"),
      off(x - 8, y + 5, name + " middle stroke ends"),
      off(x + 8, y + 5, name + " middle stroke ends"),
      off(x - 5, y + 10, name + " bottom stroke ends"),
      off(x + 5, y + 10, name + " bottom stroke ends"),
      off(x, y + 1, x, y + 4, name + " gap"),
      off(x, y + 6, x, y + 9, name + " gap"),
      off(x, y + 11, name + " nothing below"),
  };
}

inline Probes capacitor(int x, const std::string& what) {
  // The part hangs from the main wire at y 196: 50 pixels of lead, plates 5 apart, 50 pixels of
  // lead, and the ground at 301.
  Probes probes = {
      on(x, 196, x, 246, what + " upper lead"),
      on(x - 10, 246, x + 10, 246, what + " upper plate"),
      on(x - 10, 251, x + 10, 251, what + " lower plate"),
      off(x, 247, x, 250, what + " gap between the plates"),
      off(x - 11, 246, what + " plate ends"),
      off(x + 11, 251, what + " plate ends"),
      on(x, 251, x, 301, what + " lower lead"),
  };
  append(probes, ground(x, 301, what));
  return probes;
}

// D1 beside IC1 when it bridges the regulator: tip left for "P", tip right for "N".
inline Probes bridging_d1(bool positive) {
  // Both uprights are there in either polarity, one as the bar and one as the base of the
  // triangle. Only the slanted sides tell the polarities apart.
  Probes probes = {
      on(401, 196, 401, 121, "D1 wire up from the output node"),
      on(401, 121, 346, 121, "D1 wire left"),
      on(336, 121, 280, 121, "D1 wire on to x 280"),
      on(280, 121, 280, 196, "D1 wire down to the input node"),
      on(336, 111, 336, 131, "D1 left upright"),
      on(346, 111, 346, 131, "D1 right upright"),
      off(402, 121, "D1 wire turns at x 401"),
      off(279, 121, "D1 wire turns at x 280"),
  };
  // Each blue pixel lies on a slanted side of the opposite polarity. At x 344 a left-pointing
  // triangle has its sides at y 113 and 129, a right-pointing one at y 119 and 123.
  if (positive) {
    append(probes,
           {on(346, 111, 336, 121, "P: D1 tip left, upper side"), on(336, 121, 346, 131, "P: D1 tip left, lower side"),
            off(344, 119, "P: no right-pointing D1"), off(344, 123, "P: no right-pointing D1")});
  } else {
    append(probes, {on(336, 111, 346, 121, "N: D1 tip right, upper side"),
                    on(336, 131, 346, 121, "N: D1 tip right, lower side"), off(344, 113, "N: no left-pointing D1"),
                    off(344, 129, "N: no left-pointing D1")});
  }
  return probes;
}

// A diode from the main wire at x down to ground: bar towards the wire for "P", towards ground for "N".
inline Probes grounded_diode(int x, bool positive, const std::string& what) {
  Probes probes = {
      on(x, 196, x, 246, what + " upper lead"),
      on(x - 10, 246, x + 10, 246, what + " line at y 246"),
      on(x - 10, 256, x + 10, 256, what + " line at y 256"),
      on(x, 256, x, 301, what + " lower lead"),
      off(x, 248, x, 254, what + " nothing down the middle"),
  };
  append(probes, ground(x, 301, what));
  // The same test as for the bridging diode: 8 pixels from the middle, the sides are at y 254 when
  // the tip is up and at y 248 when it is down.
  if (positive) {
    append(probes, {on(x, 246, x + 10, 256, what + " P: tip up, right side"),
                    on(x - 10, 256, x, 246, what + " P: tip up, left side"), off(x - 8, 248, what + " P: no tip down"),
                    off(x + 8, 248, what + " P: no tip down")});
  } else {
    append(probes, {on(x - 10, 246, x, 256, what + " N: tip down, left side"),
                    on(x, 256, x + 10, 246, what + " N: tip down, right side"), off(x - 8, 254, what + " N: no tip up"),
                    off(x + 8, 254, what + " N: no tip up")});
  }
  return probes;
}

// Q1, the series resistor in the input wire and the input terminal at x 56.
inline Probes pass_network(bool positive) {
  // The zig-zag swings 5 pixels about the wire row, so x 179 and 121 are blue at y 196 although
  // the resistor starts and ends one pixel away. Below the emitter lead the blue starts at y 199,
  // because the dot at (91, 196) reaches down to 198. The last three pixels lie on strokes of
  // bridging_d1(), so a picture with D1 in both places fails.
  Probes probes = {
      on(300, 196, 180, 196, "input wire from the I pin"),
      on(180, 196, 175, 191, "resistor zig-zag"),
      on(175, 191, 165, 201, "resistor zig-zag"),
      on(165, 201, 155, 191, "resistor zig-zag"),
      on(155, 191, 145, 201, "resistor zig-zag"),
      on(145, 201, 135, 191, "resistor zig-zag"),
      on(135, 191, 125, 201, "resistor zig-zag"),
      on(125, 201, 120, 196, "resistor zig-zag"),
      off(179, 196, "the resistor breaks the wire"),
      off(121, 196, "the resistor breaks the wire"),
      on(120, 196, 60, 196, "wire to the input terminal"),
      on(250, 100, "Q1 circle"),
      on(210, 100, "Q1 circle"),
      on(230, 80, "Q1 circle"),
      on(230, 120, "Q1 circle"),
      on(230, 196, 230, 106, "Q1 base lead"),
      off(230, 105, 230, 81, "base lead stops at the base bar"),
      on(218, 106, 242, 106, "Q1 base bar"),
      off(217, 106, "base bar ends"),
      off(243, 106, "base bar ends"),
      on(224, 106, 211, 93, "emitter lead, slanted part"),
      on(211, 93, 91, 93, "emitter lead across"),
      on(91, 93, 91, 197, "emitter lead down, ending at (91, 197)"),
      off(91, 199, 91, 240, "emitter lead ends at y 197"),
      off(90, 93, "emitter lead turns at x 91"),
      on(236, 106, 249, 93, "collector lead, slanted part"),
      on(249, 93, 401, 93, "collector lead across"),
      on(401, 93, 401, 196, "collector lead down to the output node"),
      off(402, 93, "collector lead turns at x 401"),
      off(401, 92, "collector lead turns at y 93"),
      on(230, 196, 230, 246, "D1 upper lead"),
      off(346, 121, "no bridging D1"),
      off(336, 121, "no bridging D1"),
      off(280, 150, "no bridging D1"),
  };
  append(probes, junction_dot(91, 196, "emitter"));
  append(probes, junction_dot(230, 196, "base node"));
  append(probes, terminal(56, 196, "input"));
  append(probes, grounded_diode(230, positive, "D1"));
  // The mark sits at the base end of the emitter lead for PNP and at its outer end for NPN. Each
  // case also probes the other's place, so a picture with both marks fails.
  if (positive) {
    append(probes,
           {on(224, 106, 224, 101, "PNP arrow mark at the base end"), off(224, 100, "PNP arrow mark is 6 pixels"),
            off(211, 96, 211, 98, "no NPN mark down (93 to 95 lie on the circle)"),
            off(212, 93, 216, 93, "no NPN mark right")});
  } else {
    append(probes, {on(211, 93, 211, 98, "NPN arrow mark down"), on(211, 93, 216, 93, "NPN arrow mark right"),
                    off(211, 99, "NPN mark down is 6 pixels"), off(217, 93, "NPN mark right is 6 pixels"),
                    off(224, 101, 224, 105, "no PNP mark")});
  }
  return probes;
}

// The input terminal at x 190 and the wire to it, without the pass transistor.
inline Probes direct_input() {
  // Each blue probe lies on a line that pass_network() wants white, so the two input sides cannot
  // be mistaken for each other. The one along y 196 stops at x 100, short of the black cells of
  // the "Input" caption, which start at x 112 in the fixed design.
  Probes probes = {on(300, 196, 194, 196, "input wire from the I pin"),
                   off(185, 196, "no series resistor"),
                   off(100, 196, 60, 196, "no wire left of the captions"),
                   off(230, 80, "no Q1"),
                   off(91, 150, "no emitter lead"),
                   off(230, 150, "no base lead")};
  append(probes, terminal(190, 196, "input"));
  return probes;
}

// IC1, the output wire and terminal, C1 and the parts every schematic has.
inline Probes regulator_and_output() {
  // The inside is probed only along its top and bottom rows, clear of the "IC1" label, whose black
  // cells fill y 192 to 207. The output wire ends at x 526, the left edge of the ring about 529.
  Probes probes = {
      on(300, 175, 381, 175, "IC1 top"),
      on(300, 216, 381, 216, "IC1 bottom"),
      on(300, 175, 300, 216, "IC1 left"),
      on(381, 175, 381, 216, "IC1 right"),
      off(301, 176, 380, 176, "IC1 is blue inside"),
      off(301, 215, 380, 215, "IC1 is blue inside"),
      on(381, 196, 526, 196, "output wire"),
  };
  append(probes, terminal(529, 196, "output"));
  append(probes, junction_dot(401, 196, "output node"));
  append(probes, junction_dot(280, 196, "input node"));
  append(probes, capacitor(280, "C1"));
  return probes;
}

// The results frame and a parts panel with its divider.
inline Probes frame_and_panel(int left, int top, int right, int bottom, int divider, int divider_bottom) {
  // Black probes are written out because on() and off() cover only white and blue. The divider has
  // its own lower end, so it need not reach the panel's bottom. It must leave at least one pixel
  // free on either side, or the inner probes would run onto the panel's edge.
  return {
      on(1, 18, 638, 18, "frame top"),
      on(1, 463, 638, 463, "frame bottom"),
      on(1, 18, 1, 463, "frame left"),
      on(638, 18, 638, 463, "frame right"),
      {0, 0, 639, 0, black, "row 1 stays black"},
      {0, 17, 639, 17, black, "row 1 stays black above the frame"},
      {0, 464, 639, 464, black, "row 30 stays black"},
      {0, 479, 639, 479, black, "row 30 stays black"},
      {0, 18, 0, 463, black, "left of the frame"},
      {639, 18, 639, 463, black, "right of the frame"},
      off(2, 19, 637, 19, "blue inside the frame"),
      off(2, 462, 637, 462, "blue inside the frame"),
      off(2, 19, 2, 462, "blue inside the frame"),
      off(637, 19, 637, 462, "blue inside the frame"),
      on(left, top, right, top, "panel top"),
      on(left, bottom, right, bottom, "panel bottom"),
      on(left, top, left, bottom, "panel left"),
      on(right, top, right, bottom, "panel right"),
      on(divider, top, divider, divider_bottom, "panel divider"),
      {left + 1, top + 1, divider - 1, top + 1, black, "panel is black inside"},
      {divider + 1, bottom - 1, right - 1, bottom - 1, black, "panel is black inside"},
      {left + 1, top + 1, left + 1, bottom - 1, black, "panel is black inside"},
      {right - 1, top + 1, right - 1, bottom - 1, black, "panel is black inside"},
  };
}

}  // namespace qn::testing
