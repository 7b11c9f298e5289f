#include "host/terminal/update_writer.h"

#include <algorithm>

#include "host/terminal/pen_codes.h"
#include "screen/cp437.h"

namespace qn {
namespace {

std::string csi(int n, char final) {
  return n == 1 ? std::string("\x1b[") + final : "\x1b[" + std::to_string(n) + final;
}

std::string cursor_position_on_terminal(int row, int column) {
  if (row == 1 && column == 1) return "\x1b[H";
  if (column == 1) return "\x1b[" + std::to_string(row) + "H";
  return "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

}  // namespace

void UpdateWriter::set_origin(int top, int left) {
  if (top == top_ && left == left_) return;
  top_ = top;
  left_ = left;
  invalidate();
}

void UpdateWriter::invalidate() {
  shown_.reset();
  pen_.reset();
  at_.reset();
  cursor_visible_.reset();
  cursor_block_.reset();
}

std::string UpdateWriter::move_to(int row, int column, const TerminalFrame& next) const {
  std::string best = cursor_position_on_terminal(row + top_, column + left_);
  if (!at_) return best;
  const Position from = *at_;
  if (from.row == row && from.column == column && !from.stuck) return {};

  std::string vertical;
  const int dr = row - from.row;
  if (dr == 1)
    vertical = "\n";  // output processing is off: a plain line feed
  else if (dr > 1)
    vertical = csi(dr, 'B');
  else if (dr < 0)
    vertical = csi(-dr, 'A');

  std::string horizontal;
  if (column == 1 && left_ == 0) {
    horizontal = "\r";
  } else if (from.stuck || column == 1) {
    horizontal = csi(column + left_, 'G');
  } else if (column == from.column) {
    horizontal.clear();
  } else if (column > from.column) {
    horizontal = csi(column - from.column, 'C');
    // On the same row, writing the unchanged cells in between again can be shorter.
    if (dr == 0 && shown_ && pen_) {
      std::string again;
      bool possible = true;
      for (int c = from.column; c < column && possible; ++c) {
        const TerminalCell& cell = next.at(row, c);
        possible = pen_at_depth(cell.pen, depth_) == pen_at_depth(*pen_, depth_) && shown_->at(row, c) == cell;
        if (possible) append_utf8(again, cell.glyph);
      }
      if (possible && again.size() < horizontal.size()) horizontal = again;
    }
  } else {
    horizontal = csi(from.column - column, 'D');
  }
  if (vertical.size() + horizontal.size() < best.size()) best = vertical + horizontal;
  return best;
}

void UpdateWriter::write_cell(std::string& out, int row, int column, const TerminalCell& cell,
                              const TerminalFrame& next) {
  out += move_to(row, column, next);
  out += pen_change(pen_, cell.pen, depth_);
  pen_ = cell.pen;
  append_utf8(out, cell.glyph);
  // Autowrap is off, so a glyph in the last column leaves the cursor there.
  at_ = column == TerminalFrame::columns ? Position{row, column, true} : Position{row, column + 1, false};
}

std::string UpdateWriter::update(const TerminalFrame& next, const CursorView& cursor) {
  std::string out;
  if (!shown_ || shown_->rows != next.rows) {
    // Nothing on the screen can be relied on: start from a cleared one, and
    // clear it in black, not in the terminal's own background (white in a
    // light terminal), for the margins and for the rows below a 25-row
    // screen in a taller terminal.
    out += "\x1b[0m";
    pen_.reset();
    const Pen black{CellColour::palette(7), CellColour::palette(0), false};
    out += pen_change(pen_, black, depth_);
    pen_ = black;
    out += "\x1b[2J";
    at_.reset();
    shown_.reset();
  }
  for (int row = 1; row <= next.rows; ++row) {
    for (int column = 1; column <= TerminalFrame::columns; ++column) {
      const TerminalCell& cell = next.at(row, column);
      if (shown_ && pen_at_depth(shown_->at(row, column).pen, depth_) == pen_at_depth(cell.pen, depth_) &&
          shown_->at(row, column).glyph == cell.glyph) {
        continue;
      }
      write_cell(out, row, column, cell, next);
    }
  }
  shown_ = next;

  if (cursor.visible) {
    const int row = std::clamp(cursor.row, 1, next.rows);
    const int column = std::clamp(cursor.column, 1, TerminalFrame::columns);
    out += move_to(row, column, next);
    at_ = Position{row, column, false};
    if (cursor.echo_pen) {
      out += pen_change(pen_, *cursor.echo_pen, depth_);
      pen_ = *cursor.echo_pen;
    }
    if (cursor_block_ != cursor.block) {
      // Blinking underline, or a blinking block in insert mode.
      out += cursor.block ? "\x1b[1 q" : "\x1b[3 q";
      cursor_block_ = cursor.block;
    }
  }
  if (cursor_visible_ != cursor.visible) {
    out += cursor.visible ? "\x1b[?25h" : "\x1b[?25l";
    cursor_visible_ = cursor.visible;
  }
  return out;
}

}  // namespace qn
