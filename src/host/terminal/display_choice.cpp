#include "host/terminal/display_choice.h"

namespace qn {

std::optional<DisplayChoice> choose_display(const TerminalEnvironment& environment, std::string& error) {
  DisplayChoice choice;
  if (environment.colorterm == "truecolor" || environment.colorterm == "24bit") {
    choice.depth = ColourDepth::truecolour;
  }
  std::optional<PixelProtocol> detected;
  if (environment.can_kitty) detected = PixelProtocol::kitty;
  else if (environment.can_iterm2) detected = PixelProtocol::iterm2;
  else if (environment.can_sixels) detected = PixelProtocol::sixels;

  const std::string& wanted = environment.graphics_override;
  if (wanted == "symbols") return choice;
  if (wanted == "pixels") {
    // Asked for: the detected protocol, or sixels, the most widely understood.
    choice.pixels = detected.value_or(PixelProtocol::sixels);
    return choice;
  }
  if (!wanted.empty()) {
    error = "QUARNELIS_GRAPHICS must be \"pixels\" or \"symbols\", not \"" + wanted + "\"";
    return std::nullopt;
  }
  const bool multiplexer = environment.inside_tmux || environment.term.rfind("screen", 0) == 0 ||
                           environment.term.rfind("tmux", 0) == 0;
  if (!multiplexer) choice.pixels = detected;
  return choice;
}

}  // namespace qn
