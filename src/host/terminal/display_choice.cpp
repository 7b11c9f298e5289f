/*
 * Turns what is known of the terminal into a colour depth and a way to show pictures.
 * worth_asking_attributes reads none of the sixel fields, so it can run before they are filled;
 * choose_display needs them filled. Both apply the override and multiplexer rules, which must stay
 * in step.
 */
#include "host/terminal/display_choice.h"

namespace qn {
namespace {

bool in_multiplexer(const TerminalEnvironment& environment) {
  // A prefix match, so "screen-256color" counts even where TMUX is unset.
  return environment.inside_tmux || environment.term.rfind("screen", 0) == 0 || environment.term.rfind("tmux", 0) == 0;
}

std::optional<PixelProtocol> detected_protocol(const TerminalEnvironment& environment) {
  if (environment.can_kitty) return PixelProtocol::kitty;
  if (environment.can_iterm2) return PixelProtocol::iterm2;
  if (environment.reports_sixels) return PixelProtocol::sixels;
  return std::nullopt;
}

}  // namespace

bool worth_asking_attributes(const TerminalEnvironment& environment) {
  const std::string& wanted = environment.graphics_override;
  if (wanted == "symbols" || environment.can_kitty || environment.can_iterm2) return false;
  // An unknown override gives false, as choose_display refuses it anyway; "pixels" asks even
  // inside a multiplexer.
  return wanted == "pixels" || (wanted.empty() && !in_multiplexer(environment));
}

std::optional<DisplayChoice> choose_display(const TerminalEnvironment& environment, std::string& error) {
  DisplayChoice choice;
  if (environment.colorterm == "truecolor" || environment.colorterm == "24bit") {
    choice.depth = ColourDepth::truecolour;
  }
  const std::optional<PixelProtocol> detected = detected_protocol(environment);
  const std::string& wanted = environment.graphics_override;
  // The depth is already set, so symbols keep 24-bit colour.
  if (wanted == "symbols") return choice;
  if (!wanted.empty() && wanted != "pixels") {
    error = "QUARNELIS_GRAPHICS must be \"pixels\" or \"symbols\", not \"" + wanted + "\"";
    return std::nullopt;
  }
  if (wanted == "pixels") {
    choice.pixels_asked_for = true;
    choice.pixels = detected;
    if (!detected) {
      choice.pixels_unusable = in_multiplexer(environment) ? "the terminal multiplexer did not say it passes sixels on"
                                                           : "the terminal did not say it shows sixels";
    }
  } else if (!in_multiplexer(environment)) {
    choice.pixels = detected;
  }
  // An empty `pixels` compares unequal, so kitty, iTerm2 and symbols carry no limit.
  if (choice.pixels == PixelProtocol::sixels) choice.sixel_limit = environment.graphics_limit;
  return choice;
}

}  // namespace qn
