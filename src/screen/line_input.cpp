#include "screen/program_end.h"
#include "screen/screen.h"

namespace qn {
// PLACEHOLDER: reads a line with no editing.
std::string Screen::line_input(std::string_view prompt) {
  for (char ch : prompt) put_glyph(static_cast<std::uint8_t>(ch));
  host_.entry_waiting(*this);
  std::string line;
  for (;;) {
    host_.show(*this);
    Key key = host_.read_key();
    if (key == keys::enter) break;
    if (key == keys::ctrl_c || key.extended == ExtendedKey::ctrl_break) {
      host_.discard_type_ahead();
      print_text("*Break*");
      throw ProgramEnd{exit_status::break_key};
    }
    if (key.is_character()) {
      line.push_back(static_cast<char>(key.code));
      put_glyph(key.code);
    }
  }
  newline();
  return line;
}
}  // namespace qn
