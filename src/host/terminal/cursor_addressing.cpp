#include "host/terminal/cursor_addressing.h"

// terminfo's header defines macros with common names: it comes last.
#include <curses.h>
#include <term.h>

namespace qn {

bool has_cursor_addressing(const std::string& term) {
  if (term.empty() || term == "dumb") return false;
  int error = 0;
  TERMINAL* loaded = nullptr;
  // Loaded for no file descriptor: nothing is written, no screen size asked.
  if (setupterm(term.c_str(), -1, &error) != OK) return true;
  loaded = cur_term;
  char* move = tigetstr(const_cast<char*>("cup"));
  const bool addressable = move != nullptr && move != reinterpret_cast<char*>(-1);
  del_curterm(loaded);
  return addressable;
}

}  // namespace qn
