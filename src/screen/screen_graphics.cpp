#include <algorithm>

#include "screen/screen.h"

namespace qn {

void Screen::enter_graphics_mode() {
  mode_ = ScreenMode::graphics;
  clear_surface();
  clear_cells(0);
  foreground_ = 15;
  cursor_row_ = 1;
  cursor_column_ = 1;
  ++revision_;
}

void Screen::set_foreground(int colour) { foreground_ = colour; }

void Screen::clear_surface() { std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0}); }

// PLACEHOLDER until the graphics work lands.
void Screen::render_cell(int, int, std::uint8_t) {}
void Screen::scroll_surface() {}
void Screen::toggle_cell_glyph(int, int, std::uint8_t) {}
void Screen::stroke(Point, Point) {}
void Screen::draw_box(int, int, int, int) {}
void Screen::paint_region(int, int, int, int) {}
void Screen::draw_circle(int, int, float) {}
void Screen::plot_point(int, int) {}
void Screen::draw_turtle(std::string_view) {}

}  // namespace qn
