#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qn {

// What a figure of a drawing stands for, so that a display made of text
// cells can show it with characters instead of approximating its pixels.
enum class FigureKind : std::uint8_t {
  part,          // strokes whose characters another figure draws (a diode's bar)
  junction_dot,  // at its centre
  terminal,      // an input or output terminal, at its centre
  ground,        // centred on x, top bar on y
  capacitor,     // lead down from (x, y) on the main wire, two plates, lead on to its ground
  diode_up,      // bar on top, the triangle pointing up at it; at the bar's centre
  diode_down,    // the triangle pointing down at the bar below it; at the triangle's top
  diode_left,    // bar on the left, the triangle pointing left; at the triangle's right side
  diode_right,   // the triangle pointing right at the bar; at the triangle's tip
  resistor,      // its zig-zag strokes; the straight strokes of the same path are its leads
  wiper_left,    // a potentiometer's wiper arrow pointing left, at its tip
  transistor,    // the circle, at its centre; the base comes from below
  emitter_in,    // the emitter arrow pointing in towards the base
  emitter_out,   // the emitter arrow pointing out, away from the base
};

// One straight stroke, from end to end, in a palette colour; `figure` is the
// index of the figure it belongs to, or -1 for a plain line (a wire, a box).
struct LineStroke {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  std::uint8_t colour = 15;
  std::int16_t figure = -1;
  bool straight() const { return x1 == x2 || y1 == y2; }
};

struct Figure {
  FigureKind kind = FigureKind::part;
  int x = 0;
  int y = 0;
  std::uint8_t colour = 15;
};

// The graphics surface's drawing as strokes and figures, kept beside its
// pixels. It describes, it never draws: the pixels stay the truth.
struct LineArt {
  // Room for any drawing this program makes; what comes beyond it is only pixels.
  static constexpr std::size_t max_strokes = 4096;
  static constexpr std::size_t max_figures = 256;

  std::vector<LineStroke> strokes;
  std::vector<Figure> figures;

  void clear() {
    strokes.clear();
    figures.clear();
  }
};

}  // namespace qn
