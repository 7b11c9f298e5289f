/*
 * Plays rows of a schematic table onto a Screen in the order given. run_step first settles whether
 * a row counts as a figure and, if so, brackets its drawing with begin_figure and end_figure;
 * draw_step then turns the row into Screen calls. The ground and capacitor build their strokes as
 * further rows and feed them back through draw_step, so the strokes stay inside the figure already
 * open.
 */
#include "present/step_table.h"

namespace qn {

namespace {

// Declared ahead because run_step and draw_step call each other.
void draw_step(Screen& screen, const Step& step);

// The small figures describe themselves; other rows say what they draw.
std::optional<FigureKind> figure_of(const Step& step) {
  // A kind set through shows() wins over the one the call implies.
  if (step.figure) return step.figure;
  switch (step.call) {
    case Call::junction_dot: return FigureKind::junction_dot;
    case Call::terminal_circle: return FigureKind::terminal;
    case Call::ground: return FigureKind::ground;
    case Call::capacitor: return FigureKind::capacitor;
    default: return std::nullopt;
  }
}

void run_step(Screen& screen, const Step& step) {
  const std::optional<FigureKind> figure = figure_of(step);
  if (!figure) {
    draw_step(screen, step);
    return;
  }
  // The anchor is the first two arguments whatever the call: a box's x1, y1 corner, but row and
  // column for a text.
  screen.begin_figure(*figure, step.args[0], step.args[1]);
  draw_step(screen, step);
  screen.end_figure();
}

void draw_step(Screen& screen, const Step& step) {
  using namespace steps;
  const auto [a, b, c, d] = step.args;
  switch (step.call) {
    case Call::enter_graphics_mode: screen.enter_graphics_mode(); return;
    case Call::set_foreground: screen.set_foreground(a); return;
    case Call::box: screen.draw_box(a, b, c, d); return;
    case Call::paint: screen.paint_region(a, b, c, d); return;
    case Call::circle: screen.draw_circle(a, b, static_cast<float>(c)); return;
    case Call::path:
      screen.plot_point(a, b);
      for (std::string_view command : step.texts) {
        // The first empty text ends the path, so commands after a gap would not be drawn.
        if (command.empty()) break;
        screen.draw_turtle(command);
      }
      return;
    case Call::text:
      screen.set_cursor(a, b);
      screen.print_text(step.texts[0], true);
      return;
    case Call::junction_dot: screen.draw_circle(a, b, 2.0f); return;
    case Call::terminal_circle: screen.draw_circle(a, b, 3.0f); return;
    case Call::ground: {
      // Three strokes of 21, 15 and 9 pixels centred on x, 5 pixels apart.
      const Step figure[] = {path(a - 10, b, "R20"), path(a - 7, b + 5, "R14"), path(a - 4, b + 10, "R8")};
      for (const Step& stroke : figure) draw_step(screen, stroke);
      return;
    }
    case Call::capacitor: {
      // A 50-pixel lead down from the wire, two 21-pixel plates 5 apart, and
      // a 50-pixel lead on to the ground.
      const int upper_plate = b + 50;
      const int lower_plate = upper_plate + 5;
      const Step figure[] = {path(a, b, "D50"), path(a - 10, upper_plate, "R20"), path(a - 10, lower_plate, "R20"),
                             path(a, lower_plate, "D50")};
      for (const Step& stroke : figure) draw_step(screen, stroke);
      // With b = 100 the plates lie at 150 and 155 and the ground at 205; its figure opens and
      // closes before the capacitor's own end_figure.
      run_step(screen, ground(a, lower_plate + 50));  // a figure of its own
      return;
    }
  }
}

bool runs_for(When when, DesignKind kind) {
  switch (when) {
    case When::always: return true;
    case When::positive: return kind == DesignKind::positive;
    case When::negative: return kind == DesignKind::negative;
  }
  // Only a value outside the enum gets here, and its row is skipped.
  return false;
}

}  // namespace

void run_steps(Screen& screen, std::span<const Step> steps) {
  for (const Step& step : steps) run_step(screen, step);
}

void run_steps(Screen& screen, std::span<const Row> rows, DesignKind kind) {
  for (const Row& row : rows) {
    if (runs_for(row.when, kind)) run_step(screen, row.step);
  }
}

}  // namespace qn
