#pragma once
#include <optional>
#include <string>

#include "host/terminal/pixel_picture.h"
#include "host/terminal/terminal_frame.h"

namespace qn {

// What the environment says about the terminal, gathered once at start.
struct TerminalEnvironment {
  std::string colorterm;          // COLORTERM
  std::string graphics_override;  // QUARNELIS_GRAPHICS
  std::string term;               // TERM
  bool inside_tmux = false;       // TMUX is set
  // The pixel protocols chafa's terminal database knows this terminal for.
  bool can_sixels = false;
  bool can_kitty = false;
  bool can_iterm2 = false;
  // The terminal said it shows sixels when asked for its device attributes.
  bool reports_sixels = false;
};

struct DisplayChoice {
  ColourDepth depth = ColourDepth::ansi16;
  std::optional<PixelProtocol> pixels;  // nullopt: the picture as symbols
  bool pixels_asked_for = false;        // QUARNELIS_GRAPHICS=pixels: say so when they cannot be shown
};

// Whether it is worth asking the terminal for its device attributes: only
// pixels could follow from the answer, and nothing else already decides them.
bool worth_asking_attributes(const TerminalEnvironment& environment);

// 24-bit colour where COLORTERM says so; pixel graphics where the terminal has
// them, never through tmux or screen (they cannot pass them on), and
// QUARNELIS_GRAPHICS=pixels|symbols over both. A bad override gives `error`.
std::optional<DisplayChoice> choose_display(const TerminalEnvironment& environment, std::string& error);

}  // namespace qn
