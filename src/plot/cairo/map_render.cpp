// The map of a family of designs drawn with cairo, as SVG or PNG.
#include <cairo.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "plot/cairo/cairo_output.h"
#include "plot/verdict_map.h"

namespace qn {
namespace {

void set_colour(cairo_t* cr, const Rgb& colour) {
  cairo_set_source_rgb(cr, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
}

// The width is the pen's advance rather than the ink's, and holds for the font and size set on the
// context at the time, so the size must be set before the text is measured.
double text_width(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}

// Text of the map's font centred on (x, y).
void centred(cairo_t* cr, const std::string& text, double x, double y) {
  // Cairo places text by its baseline, so the text drops by 0.35 of the font size to bring the
  // middle of its figures to about y.
  cairo_move_to(cr, x - text_width(cr, text) / 2, y + verdict_map_font_pt * 0.35);
  cairo_show_text(cr, text.c_str());
}

void draw(cairo_t* cr, const VerdictMap& map) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  use_picture_font(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_font_size(cr, 15);
  cairo_move_to(cr, map.grid_left_pt, 30);
  cairo_show_text(cr, map.title.c_str());

  const std::size_t columns = map.voltages.size();
  const std::size_t rows = map.currents.size();
  const double w = map.cell_width_pt;
  const double h = map.cell_height_pt;
  const double left = map.grid_left_pt;
  const double bottom = map.grid_top_pt + h * static_cast<double>(rows);
  cairo_set_font_size(cr, verdict_map_font_pt);
  // Cells a few points across are kept apart by a white line; smaller ones touch.
  const double gap = w >= 8 && h >= 8 ? 1 : 0;
  for (std::size_t v = 0; v < columns; ++v) {
    for (std::size_t i = 0; i < rows; ++i) {
      const double x = left + w * static_cast<double>(v);
      // Row 0, the first current, is the lowest: with the grid's top at 50 and three rows of 20,
      // the bottom is 110, row 0 starts at 90 and row 2 at 50.
      const double y = bottom - h * static_cast<double>(i + 1);
      set_colour(cr, verdict_colour(map.cell(v, i).verdict));
      cairo_rectangle(cr, x, y, w - gap, h - gap);
      cairo_fill(cr);
      // Labels run through the currents of one voltage before the next: with 5 rows, column 2 and
      // row 1 is label 11. The index is not checked, so there must be one label a cell, empty
      // where nothing is written.
      const std::string& label = map.labels[v * rows + i];
      if (!label.empty()) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        centred(cr, label, x + (w - gap) / 2, y + (h - gap) / 2);
      }
    }
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1);
  // Half a point outside the cells, so that a line one point wide covers whole pixels and no cell:
  // with the grid's left at 70 it fills 69 to 70. Taking the gap off ends the frame at the last
  // cell's colour, not at its white line.
  cairo_rectangle(cr, left - 0.5, map.grid_top_pt - 0.5, w * static_cast<double>(columns) + 1 - gap,
                  h * static_cast<double>(rows) + 1 - gap);
  cairo_stroke(cr);

  // The voltages below, the currents on the left, as often as they fit.
  for (std::size_t v = 0; v < columns; v += map.voltage_every) {
    centred(cr, map.voltages[v], left + w * (static_cast<double>(v) + 0.5), bottom + 12);
  }
  // Both label steps must be at least 1, for a step of zero would never leave the loop.
  for (std::size_t i = 0; i < rows; i += map.current_every) {
    const std::string& text = map.currents[i];
    cairo_move_to(cr, left - 6 - text_width(cr, text),
                  bottom - h * (static_cast<double>(i) + 0.5) + verdict_map_font_pt * 0.35);
    cairo_show_text(cr, text.c_str());
  }
  cairo_set_font_size(cr, 11);
  centred(cr, "output voltage (V)", left + w * static_cast<double>(columns) / 2, bottom + 34);
  // The point is set before the turn and stays where it is on the page, so the words start there
  // and run upwards. The restore keeps the turn from the legend.
  cairo_save(cr);
  cairo_move_to(cr, 16, map.grid_top_pt + h * static_cast<double>(rows) / 2 + 40);
  cairo_rotate(cr, -M_PI / 2);
  cairo_show_text(cr, "load current (A)");
  cairo_restore(cr);

  // The legend: the verdicts' colours, then the codes the cells show.
  const double x = left + w * static_cast<double>(columns) + 24;
  double y = map.grid_top_pt + 10;
  for (const VerdictMapLegend& entry : map.legend) {
    set_colour(cr, entry.colour);
    cairo_rectangle(cr, x, y - 9, 18, 11);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, x + 26, y);
    cairo_show_text(cr, entry.words.c_str());
    y += 16;
  }
  if (!map.codes.empty()) y += 16;
  for (const auto& [code, check] : map.codes) {
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, code.c_str());
    cairo_move_to(cr, x + 42, y);
    cairo_show_text(cr, check.c_str());
    y += 16;
  }
}

}  // namespace

std::string render_verdict_map(const VerdictMap& map, PlotFormat format) {
  // The map is captured by reference, which holds because cairo_picture calls the drawing before
  // it returns.
  return cairo_picture(map.width_pt, map.height_pt, format, [&](cairo_t* cr) { draw(cr, map); });
}

}  // namespace qn
