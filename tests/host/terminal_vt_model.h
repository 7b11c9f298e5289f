/*
 * Replays terminal output into a grid of cells so that a test can look at the result. The feed
 * method walks the bytes and hands each escape sequence to escape, which moves the cursor, clears
 * the grid or passes colour changes on to sgr; other characters are stamped into the grid in the
 * pen's current colours. Grid, pen and cursor carry over between calls to feed, so output may come
 * in pieces, as long as no piece ends inside a sequence or character. Row and column count from 1
 * and stay within the screen.
 */
#pragma once
// A small model of the terminal side of what the update writer sends: cursor
// moves, SGR colours, clears and UTF-8 text, with autowrap off. Tests compare
// the grid it ends up with against the frame that was meant.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/cp437.h"
#include "screen/palette.h"

namespace qn::testing {

struct VtCell {
  char32_t glyph = U' ';
  std::uint32_t foreground = 0xaaaaaa;
  std::uint32_t background = 0x000000;
  bool blink = false;
  // Compares all four fields, so two blank cells with different foregrounds are unequal although
  // they look alike.
  bool operator==(const VtCell&) const = default;
};

// The terminal's size in characters; an 80 x 30 terminal unless a test needs room around the screen.
template <int Columns = 80, int Rows = 30>
class VtModelOf {
 public:
  static constexpr int columns = Columns;
  static constexpr int rows = Rows;

  // Feeds bytes; returns false (and keeps `error`) on anything it does not know.
  bool feed(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
      const auto b = static_cast<unsigned char>(bytes[pos]);
      if (b == 0x1b) {
        if (!escape(bytes, pos)) return false;
        continue;
      }
      if (b == '\r') {
        column = 1;
        ++pos;
        continue;
      }
      if (b == '\n') {
        // The column stays as it is, and at the bottom row nothing scrolls: the cursor just stays
        // there.
        row = std::min(row + 1, rows);
        ++pos;
        continue;
      }
      if (b == '\a') {
        ++bells;
        ++pos;
        continue;
      }
      if (b < 0x20) return fail("control byte " + std::to_string(b));
      // Nothing else in this branch moves pos, so the loop relies on next_utf8 to step past the
      // character.
      const std::optional<char32_t> ch = next_utf8(bytes, pos);
      if (!ch) return fail("bad UTF-8");
      cell(row, column) = VtCell{*ch, pen.foreground, pen.background, pen.blink};
      if (column < columns) ++column;  // autowrap is off: the last column keeps the cursor
    }
    return true;
  }

  // Takes 1-based positions without checking them. On an 80 x 30 screen (1, 1) is index 0, (2, 1)
  // is 80 and (30, 80) is 2399, the last.
  VtCell& cell(int r, int c) { return grid[static_cast<std::size_t>((r - 1) * columns + (c - 1))]; }
  const VtCell& cell(int r, int c) const { return grid[static_cast<std::size_t>((r - 1) * columns + (c - 1))]; }

  std::array<VtCell, static_cast<std::size_t>(columns* rows)> grid{};
  // Only the colours and blink matter here; the pen's glyph is never drawn.
  VtCell pen{};
  int row = 1;
  int column = 1;
  bool cursor_visible = true;
  int cursor_shape = 0;
  int bells = 0;
  // Not emptied by a later successful feed, so it means something only after a false result.
  std::string error;

 private:
  // ANSI colour order: red is 1, blue is 4; bright colours are 8 to 15.
  static std::uint32_t ansi_rgb(int index) {
    static constexpr std::array<std::uint32_t, 16> rgb = {0x000000, 0xaa0000, 0x00aa00, 0xaa5500, 0x0000aa, 0xaa00aa,
                                                          0x00aaaa, 0xaaaaaa, 0x555555, 0xff5555, 0x55ff55, 0xffff55,
                                                          0x5555ff, 0xff55ff, 0x55ffff, 0xffffff};
    return rgb[static_cast<std::size_t>(index)];
  }

  bool fail(std::string what) {
    error = std::move(what);
    return false;
  }

  // Splits at every non-digit. A value of -1 marks a field without digits, which becomes the
  // fallback, while a written 0 stays 0: with fallback 1, "12;;0" gives 12, 1, 0. Empty text still
  // gives one number, so callers may read element 0 unchecked.
  static std::vector<int> numbers(std::string_view text, int fallback) {
    std::vector<int> out;
    int value = -1;
    for (char c : text) {
      if (c >= '0' && c <= '9')
        value = (value < 0 ? 0 : value) * 10 + (c - '0');
      else {
        out.push_back(value < 0 ? fallback : value);
        value = -1;
      }
    }
    out.push_back(value < 0 ? fallback : value);
    return out;
  }

  bool sgr(const std::vector<int>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
      const int n = p[i];
      if (n == 0)
        pen = VtCell{};
      else if (n == 5)
        pen.blink = true;
      else if (n == 25)
        pen.blink = false;
      else if (n >= 30 && n <= 37)
        pen.foreground = ansi_rgb(n - 30);
      else if (n >= 90 && n <= 97)
        pen.foreground = ansi_rgb(n - 90 + 8);
      else if (n >= 40 && n <= 47)
        pen.background = ansi_rgb(n - 40);
      else if (n >= 100 && n <= 107)
        pen.background = ansi_rgb(n - 100 + 8);
      else if ((n == 38 || n == 48) && i + 4 < p.size() && p[i + 1] == 2) {
        // For 38;2;255;85;0 this gives 0xff5500. The skip below passes over the mode and the three
        // components, which would otherwise be read as SGR codes themselves.
        const auto rgb = static_cast<std::uint32_t>((p[i + 2] << 16) | (p[i + 3] << 8) | p[i + 4]);
        (n == 38 ? pen.foreground : pen.background) = rgb;
        i += 4;
      } else {
        return fail("SGR " + std::to_string(n));
      }
    }
    return true;
  }

  bool escape(std::string_view bytes, std::size_t& pos) {
    if (pos + 1 >= bytes.size() || bytes[pos + 1] != '[') return fail("ESC without [");
    // Parameters run up to the first byte from 0x40 to 0x7e, which names the command. In ESC [
    // 2;5H the parameters are "2;5" and the command is H.
    std::size_t end = pos + 2;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e)) ++end;
    if (end >= bytes.size()) return fail("unfinished CSI");
    const std::string_view params = bytes.substr(pos + 2, end - pos - 2);
    const char final = bytes[end];
    pos = end + 1;
    if (!params.empty() && params[0] == '?') {
      if (params == "?25") {
        cursor_visible = final == 'h';
        return true;
      }
      // Other private modes are accepted when switched on or off but leave the model unchanged.
      return final == 'h' || final == 'l' ? true : fail("private mode");
    }
    if (!params.empty() && params.back() == ' ' && final == 'q') {
      cursor_shape = numbers(params.substr(0, params.size() - 1), 0)[0];
      return true;
    }
    // An omitted number means 0 for m and J but 1 for the moves, so ESC [ m resets the pen and ESC
    // [ H goes to the top left.
    const std::vector<int> p = numbers(params, final == 'm' || final == 'J' ? 0 : 1);
    switch (final) {
      case 'H':
        row = std::clamp(p[0], 1, rows);
        column = std::clamp(p.size() > 1 ? p[1] : 1, 1, columns);
        return true;
      case 'A': row = std::max(1, row - p[0]); return true;
      case 'B': row = std::min(rows, row + p[0]); return true;
      case 'C': column = std::min(columns, column + p[0]); return true;
      case 'D': column = std::max(1, column - p[0]); return true;
      case 'G': column = std::clamp(p[0], 1, columns); return true;
      case 'J':
        if (p[0] != 2) return fail("ED other than 2");
        // Cleared cells take the pen's colours but never its blink, and the cursor does not move.
        for (VtCell& c : grid) c = VtCell{U' ', pen.foreground, pen.background, false};
        return true;
      case 'm': return sgr(p);
      default: return fail(std::string("CSI final ") + final);
    }
  }
};

using VtModel = VtModelOf<>;

}  // namespace qn::testing
