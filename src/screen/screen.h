#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii_case.h"
#include "screen/host.h"
#include "screen/line_art.h"

namespace qn {

enum class ScreenMode { text, graphics };

struct Point {
  int x = 0;
  int y = 0;
  constexpr bool operator==(const Point&) const = default;
};

// Where line_input's cursor stands while it waits for a key.
struct EntryCursor {
  bool waiting = false;  // true only while line_input waits for a key
  bool insert = false;   // insert mode: shown as a lower-half block
  int row = 1;
  int column = 1;
};

// The console: a grid of 80-column character cells with one cursor and one
// colour pair (25 rows in text mode, 30 rows laid over a 640 x 480 surface in
// graphics mode), keyboard line entry and the bell. Rows and columns count from 1.
class Screen {
 public:
  static constexpr int columns = 80;
  static constexpr int text_rows = 25;
  static constexpr int graphics_rows = 30;
  static constexpr int max_rows = graphics_rows;
  static constexpr int width = 640;
  static constexpr int height = 480;
  static constexpr int cell_width = 8;
  static constexpr int cell_height = 16;
  static constexpr int max_entry_length = 255;

  explicit Screen(Host& host);
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  ScreenMode mode() const { return mode_; }
  int rows() const { return mode_ == ScreenMode::text ? text_rows : graphics_rows; }
  // The bottom row of the scrolling window; the row below it never scrolls.
  int window_bottom() const { return rows() - 1; }

  // ---- text side ----
  void set_text_mode();
  void clear_screen();
  void set_color(int foreground);
  void set_color(int foreground, int background);
  void set_cursor(int row, int column);
  void print_text(std::string_view text, bool newline = false);
  void print_number(float value);
  void beep();
  std::string line_input(std::string_view prompt);
  // For long work between entries: Break typed meanwhile stops the program
  // here as it would at an entry ("*Break*" at the cursor, type-ahead gone).
  void check_break();
  // A line about what the screen shows, for the display to put beside it
  // where it has room (never on the screen itself); empty takes it away.
  void describe(std::string_view line) { host_.describe_result(line); }

  // ---- graphics side ----
  void enter_graphics_mode();
  void set_foreground(int colour);
  void draw_box(int x1, int y1, int x2, int y2);
  void paint_region(int x, int y, int fill, int border);
  void draw_circle(int cx, int cy, float radius);
  void plot_point(int x, int y);
  void draw_turtle(std::string_view commands);
  // What the strokes drawn until end_figure() stand for, anchored at (x, y);
  // a figure's strokes are kept apart from the plain lines in line_art().
  void begin_figure(FigureKind kind, int x, int y);
  void end_figure() { open_figure_ = -1; }

  // ---- what hosts and tests read ----
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }  // 81 = past the end
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  // The code in a cell; in graphics mode the code last written there by text
  // output (0 for a cell never written since the mode was entered).
  std::uint8_t code_at(int row, int column) const { return cell(row, column).code; }
  // The attribute byte of a text-mode cell (CellAttribute::decode reads it).
  std::uint8_t attribute_at(int row, int column) const { return cell(row, column).attribute; }
  std::uint8_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width + x)]; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // The graphics surface's drawing as strokes and figures, for text displays.
  const LineArt& line_art() const { return line_art_; }
  Point current_point() const { return current_point_; }
  int beeps() const { return beeps_; }
  const EntryCursor& entry_cursor() const { return entry_cursor_; }
  // Goes up with every change of a cell, pixel, cursor or mode: lets a host skip idle redraws.
  // It is counted where the cursor, the graphics pen or the entry cursor moves,
  // since every change to the cells or the surface comes with one of those moves.
  std::uint64_t revision() const { return revision_; }

  // The attribute byte for a colour pair as a text-mode cell stores it.
  static std::uint8_t attribute_for(int foreground, int background);

  // What line entry's editor may do besides the public operations: place the
  // cursor anywhere (past a row's end too), lay glyphs down without the
  // writing rule, scroll, and wait for a key with its cursor shown. Only
  // line_input makes one.
  class EditorAccess {
   public:
    int cursor_row() const { return screen_.cursor_row_; }
    int cursor_column() const { return screen_.cursor_column_; }
    int window_bottom() const { return screen_.window_bottom(); }
    void place_cursor(int row, int column) { screen_.move_cursor(row, column); }
    void put_glyph(std::uint8_t code) { screen_.put_glyph(code); }
    void newline() { screen_.newline(); }
    void scroll_window() { screen_.scroll_window(); }
    void beep() { screen_.beep(); }
    void announce_entry() { screen_.host_.entry_waiting(screen_); }
    // Shows the entry cursor at the console cursor, brings the display up to
    // date and reads the next key; the cursor is gone again afterwards.
    Key wait_for_key(bool insert) { return screen_.wait_for_key(insert); }
    [[noreturn]] void stop_at_break() { screen_.stop_at_break(); }

   private:
    friend class Screen;
    explicit EditorAccess(Screen& screen) : screen_(screen) {}
    Screen& screen_;
  };

 private:
  struct Cell {
    std::uint8_t code = 32;
    std::uint8_t attribute = 0x07;
  };

  Cell& cell(int row, int column) { return cells_[static_cast<std::size_t>((row - 1) * columns + (column - 1))]; }
  const Cell& cell(int row, int column) const {
    return cells_[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
  }

  // The writing rule for one character, control codes included.
  void write_character(std::uint8_t code);
  // A glyph into the cell at the cursor, then the cursor one column on.
  void put_glyph(std::uint8_t code);
  void newline();
  void scroll_window();
  void clear_cells(std::uint8_t code);

  // Graphics-mode halves of the text operations (screen_graphics.cpp).
  void render_cell(int row, int column, std::uint8_t code);
  void scroll_surface();
  void clear_surface();
  // Exclusive-or of a glyph over a cell in the foreground colour: drawn twice, it is gone.
  void toggle_cell_glyph(int row, int column, std::uint8_t code);
  void set_pixel(int x, int y, std::uint8_t colour) { pixels_[static_cast<std::size_t>(y * width + x)] = colour; }
  void stroke(Point from, Point to);
  void describe_stroke(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);

  // The only writers of the cursor, the pen and the entry cursor, and so
  // the places where the revision goes up.
  void move_cursor(int row, int column);
  void move_pen(Point to);
  void show_entry_cursor(bool insert);
  void hide_entry_cursor();
  // In graphics mode the entry cursor is a glyph drawn over its cell.
  bool entry_cursor_drawable() const;
  void count_change() { ++revision_; }

  // line_input's pieces (line_input.cpp).
  Key wait_for_key(bool insert);
  [[noreturn]] void stop_at_break();

  Host& host_;
  ScreenMode mode_ = ScreenMode::text;
  std::array<Cell, static_cast<std::size_t>(columns* max_rows)> cells_{};
  std::vector<std::uint8_t> pixels_;
  LineArt line_art_;
  int open_figure_ = -1;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  Point current_point_{};
  int beeps_ = 0;
  EntryCursor entry_cursor_{};
  std::uint64_t revision_ = 0;
};

// A text of `count` copies of the character `code`.
std::string repeat_char(int count, std::uint8_t code);

}  // namespace qn
