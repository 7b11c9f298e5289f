#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "design/design_kind.h"
#include "screen/screen.h"

namespace qn {

// A schematic is a fixed program of Screen calls written as rows of a table.
// One row is one call, or one of the small figures (junction dot, terminal
// circle, ground symbol, capacitor) that stand for a few calls each.
enum class Call {
  enter_graphics_mode,
  set_foreground,
  box,     // x1, y1, x2, y2
  paint,   // x, y, fill, border
  circle,  // cx, cy, radius
  path,    // plot_point x, y, then one draw_turtle per command text
  text,    // set_cursor row, column, then the text as a line
  junction_dot,
  terminal_circle,
  ground,    // centred on x, top stroke on y
  capacitor  // at column x, hanging from the wire at y, with a ground below
};

inline constexpr std::size_t max_path_commands = 10;

struct Step {
  Call call;
  std::array<int, 4> args{};
  // The turtle command texts of a path (unused ones empty), or a label in texts[0].
  std::array<std::string_view, max_path_commands> texts{};
  // What the row draws, for displays that show the schematic as characters.
  std::optional<FigureKind> figure{};

  // The same row, described as (part of) a figure anchored at its first point.
  constexpr Step shows(FigureKind kind) const {
    Step described = *this;
    described.figure = kind;
    return described;
  }
};

// Which polarity a row draws for: some rows draw only for a positive or
// only for a negative design.
enum class When { always, positive, negative };

struct Row {
  When when;
  Step step;
};

void run_steps(Screen& screen, std::span<const Step> steps);
// Runs the rows whose When fits the design: the adjustable one runs only the
// unconditional rows.
void run_steps(Screen& screen, std::span<const Row> rows, DesignKind kind);

// The vocabulary the step tables are written in.
namespace steps {

using enum When;

// What a row draws, as displays made of characters show it.
inline constexpr FigureKind part = FigureKind::part;
inline constexpr FigureKind resistor = FigureKind::resistor;
inline constexpr FigureKind transistor = FigureKind::transistor;
inline constexpr FigureKind emitter_in = FigureKind::emitter_in;
inline constexpr FigureKind emitter_out = FigureKind::emitter_out;
inline constexpr FigureKind diode_up = FigureKind::diode_up;
inline constexpr FigureKind diode_down = FigureKind::diode_down;
inline constexpr FigureKind diode_left = FigureKind::diode_left;
inline constexpr FigureKind diode_right = FigureKind::diode_right;
inline constexpr FigureKind wiper_left = FigureKind::wiper_left;

constexpr Step enter_graphics_mode() { return {Call::enter_graphics_mode}; }
constexpr Step set_foreground(int colour) { return {Call::set_foreground, {colour}}; }
constexpr Step box(int x1, int y1, int x2, int y2) { return {Call::box, {x1, y1, x2, y2}}; }
constexpr Step paint(int x, int y, int fill, int border) { return {Call::paint, {x, y, fill, border}}; }
constexpr Step circle(int cx, int cy, int radius) { return {Call::circle, {cx, cy, radius}}; }
constexpr Step text(int row, int column, std::string_view label) { return {Call::text, {row, column}, {label}}; }
constexpr Step junction_dot(int x, int y) { return {Call::junction_dot, {x, y}}; }
constexpr Step terminal_circle(int x, int y) { return {Call::terminal_circle, {x, y}}; }
constexpr Step ground(int x, int y) { return {Call::ground, {x, y}}; }
constexpr Step capacitor(int x, int wire_y) { return {Call::capacitor, {x, wire_y}}; }

template <typename... Commands>
constexpr Step path(int x, int y, Commands... commands) {
  static_assert(sizeof...(commands) >= 1 && sizeof...(commands) <= max_path_commands,
                "a path takes 1 to 10 turtle commands");
  return {Call::path, {x, y}, {std::string_view(commands)...}};
}

}  // namespace steps

}  // namespace qn
