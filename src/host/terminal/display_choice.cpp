#include "host/terminal/display_choice.h"

namespace qn {
namespace {

bool in_multiplexer(const TerminalEnvironment& environment) {
  return environment.inside_tmux || environment.term.rfind("screen", 0) == 0 ||
         environment.term.rfind("tmux", 0) == 0;
}

std::optional<PixelProtocol> detected_protocol(const TerminalEnvironment& environment) {
  if (environment.can_kitty) return PixelProtocol::kitty;
  if (environment.can_iterm2) return PixelProtocol::iterm2;
  if (environment.can_sixels || environment.reports_sixels) return PixelProtocol::sixels;
  return std::nullopt;
}

}  // namespace

bool worth_asking_attributes(const TerminalEnvironment& environment) {
  return environment.graphics_override.empty() && !in_multiplexer(environment) &&
         !environment.can_kitty && !environment.can_iterm2 && !environment.can_sixels;
}

std::optional<DisplayChoice> choose_display(const TerminalEnvironment& environment, std::string& error) {
  DisplayChoice choice;
  if (environment.colorterm == "truecolor" || environment.colorterm == "24bit") {
    choice.depth = ColourDepth::truecolour;
  }
  const std::optional<PixelProtocol> detected = detected_protocol(environment);
  const std::string& wanted = environment.graphics_override;
  if (wanted == "symbols") return choice;
  if (wanted == "pixels") {
    // Asked for: the detected protocol, or sixels, the most widely understood.
    choice.pixels = detected.value_or(PixelProtocol::sixels);
    choice.pixels_asked_for = true;
    return choice;
  }
  if (!wanted.empty()) {
    error = "QUARNELIS_GRAPHICS must be \"pixels\" or \"symbols\", not \"" + wanted + "\"";
    return std::nullopt;
  }
  if (!in_multiplexer(environment)) choice.pixels = detected;
  return choice;
}

}  // namespace qn
