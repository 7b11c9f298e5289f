/*
 * Builds the JSON text of a snapshot by appending to one string, without a JSON library. The row
 * functions each write one screen row as a JSON value, and append_rows wraps them into a named
 * array, so the arrays share their order and layout. Text mode adds an array of attributes that
 * graphics mode lacks.
 */
#include "host/snapshot/snapshot_json.h"

#include "screen/cp437.h"

namespace qn {
namespace {

void append_row_codes(std::string& out, const Screen& screen, int row) {
  out += '[';
  for (int column = 1; column <= Screen::columns; ++column) {
    if (column > 1) out += ',';
    out += std::to_string(screen.code_at(row, column));
  }
  out += ']';
}

void append_row_text(std::string& out, const Screen& screen, int row) {
  out += '"';
  for (int column = 1; column <= Screen::columns; ++column) {
    const std::uint8_t code = screen.code_at(row, column);
    const char32_t ch = cp437_to_unicode(code);
    // JSON needs these two escaped. Once parsed, the string again has one character for each cell,
    // in step with the codes.
    if (ch == U'"' || ch == U'\\') out += '\\';
    append_utf8(out, ch);
  }
  out += '"';
}

void append_row_attributes(std::string& out, const Screen& screen, int row) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  for (int column = 1; column <= Screen::columns; ++column) {
    // The attribute byte itself, high digit first: a snapshot keeps it undecoded.
    const std::uint8_t attribute = screen.attribute_at(row, column);
    // Each cell takes two digits, so attribute 0x1e gives "1e" and column 3 starts at offset 4.
    out += hex[attribute >> 4];
    out += hex[attribute & 15];
  }
  out += '"';
}

template <typename AppendRow>
void append_rows(std::string& out, const Screen& screen, std::string_view name, AppendRow append_row) {
  out += "  \"";
  out += name;
  out += "\": [\n";
  for (int row = 1; row <= screen.rows(); ++row) {
    out += "    ";
    append_row(out, screen, row);
    // JSON allows no comma after the last element.
    out += row < screen.rows() ? ",\n" : "\n";
  }
  out += "  ]";
}

}  // namespace

std::string snapshot_json(const Screen& screen, int sequence, std::string_view reason, std::optional<int> exit_status) {
  const bool text_mode = screen.mode() == ScreenMode::text;
  std::string out;
  out.reserve(40000);
  out += "{\n";
  out += "  \"seq\": " + std::to_string(sequence) + ",\n";
  // The reason goes in unescaped, so it must be plain words such as "entry", without quotes,
  // backslashes or control characters.
  out += "  \"reason\": \"" + std::string(reason) + "\",\n";
  out += std::string("  \"mode\": \"") + (text_mode ? "text" : "graphics") + "\",\n";
  out += "  \"rows\": " + std::to_string(screen.rows()) + ",\n";
  out += "  \"cols\": " + std::to_string(Screen::columns) + ",\n";
  out += "  \"cursor\": {\"row\": " + std::to_string(screen.cursor_row()) +
         ", \"col\": " + std::to_string(screen.cursor_column()) + "},\n";
  // Graphics mode reports background 0, whatever the screen holds.
  out += "  \"fg\": " + std::to_string(screen.foreground()) +
         ", \"bg\": " + std::to_string(text_mode ? screen.background() : 0) + ",\n";
  append_rows(out, screen, "codes", append_row_codes);
  out += ",\n";
  append_rows(out, screen, "text", append_row_text);
  out += ",\n";
  if (text_mode) {
    append_rows(out, screen, "attrs", append_row_attributes);
    out += ",\n";
  }
  out += "  \"beeps\": " + std::to_string(screen.beeps());
  // The optional member brings its own leading comma, so the object is valid with or without it.
  if (exit_status) out += ",\n  \"exit_status\": " + std::to_string(*exit_status);
  out += "\n}\n";
  return out;
}

}  // namespace qn
