#pragma once
#include <optional>
#include <string>

#include "host/terminal/terminal_frame.h"

namespace qn {

// What the terminal's own cursor should show.
struct CursorView {
  bool visible = false;
  bool block = false;  // insert mode; an underline otherwise
  int row = 1;
  int column = 1;
  // The pen the entry echoes typed characters in: set while the entry waits,
  // so that a typed character costs its glyph alone.
  std::optional<Pen> echo_pen;
  constexpr bool operator==(const CursorView&) const = default;
};

// Brings the terminal from the frame it shows to the next one, sending only
// the cells that changed, with the shortest cursor moves and pen changes it
// finds. It remembers what it sent, so it must see every byte that reaches
// the terminal, or be told with invalidate() that the screen is unknown.
class UpdateWriter {
 public:
  explicit UpdateWriter(ColourDepth depth) : depth_(depth) {}

  // The bytes of one update; empty when nothing changed.
  std::string update(const TerminalFrame& next, const CursorView& cursor);
  // After anything else was written (a picture, a message, a resize): the next update clears and redraws all.
  void invalidate();
  // Where the frame's top left cell stands in the terminal: `top` rows and
  // `left` columns of margin, kept black. A change redraws everything.
  void set_origin(int top, int left);
  ColourDepth depth() const { return depth_; }

 private:
  struct Position {
    int row = 1;
    int column = 1;
    // A glyph was just written into the last column: the cursor did not
    // advance, and terminals differ about what a relative move does from there.
    bool stuck = false;
  };

  std::string move_to(int row, int column, const TerminalFrame& next) const;
  void write_cell(std::string& out, int row, int column, const TerminalCell& cell, const TerminalFrame& next);

  ColourDepth depth_;
  int top_ = 0;
  int left_ = 0;
  std::optional<TerminalFrame> shown_;
  std::optional<Pen> pen_;
  std::optional<Position> at_;
  std::optional<bool> cursor_visible_;
  std::optional<bool> cursor_block_;
};

}  // namespace qn
