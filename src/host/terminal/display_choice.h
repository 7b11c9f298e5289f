#pragma once
#include <optional>
#include <string>

#include "host/terminal/device_attributes.h"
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
  bool can_kitty = false;
  bool can_iterm2 = false;
  // The terminal said it shows sixels when asked for its device attributes,
  // and how large an image it takes, where it said.
  bool reports_sixels = false;
  std::optional<GraphicsLimit> graphics_limit = std::nullopt;
};

struct DisplayChoice {
  ColourDepth depth = ColourDepth::ansi16;
  std::optional<PixelProtocol> pixels;  // nullopt: the picture as symbols
  bool pixels_asked_for = false;        // QUARNELIS_GRAPHICS=pixels: say so when they cannot be shown
  std::string pixels_unusable{};        // why asked-for pixels cannot be had here at all
  std::optional<GraphicsLimit> sixel_limit = std::nullopt;  // the largest sixel image the terminal shows
};

// Whether it is worth asking the terminal for its device attributes (and
// its largest sixel image): only where sixels could follow from the answer.
bool worth_asking_attributes(const TerminalEnvironment& environment);

// 24-bit colour where COLORTERM says so; kitty or iTerm2 images where chafa
// knows the terminal for them, sixels where the terminal itself said it has
// them; never through tmux or screen unless asked for (they cannot pass them
// on), and QUARNELIS_GRAPHICS=pixels|symbols over both. Sixels asked for
// from a terminal that did not report them are not sent: an image the
// terminal drops leaves the result screen black. A bad override gives `error`.
std::optional<DisplayChoice> choose_display(const TerminalEnvironment& environment, std::string& error);

}  // namespace qn
