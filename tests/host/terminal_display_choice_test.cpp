/*
 * Pins down how the environment alone decides colour depth and pixel protocol, and when the
 * terminal itself must be asked. Tables of TerminalEnvironment values go through choose_display
 * and worth_asking_attributes. An explicit graphics setting outranks what is detected, and a
 * setting that is not known gives no choice but an error text.
 */
#include <gtest/gtest.h>

#include "host/terminal/display_choice.h"

namespace qn {
namespace {

TEST(DisplayChoice, FollowsTheEnvironment) {
  struct Case {
    const char* what;
    // Filled by position: colour setting, graphics setting, terminal name, then four flags. The
    // first flag is set in the tmux rows, the second in the kitty rows and the last where sixels
    // are known. Reordering the bool members would still compile but change what the rows mean.
    TerminalEnvironment environment;
    // Depends on the colour setting: without truecolor or 24bit there, even xterm-256color stays
    // at ansi16.
    ColourDepth depth;
    // Empty means symbols. In tmux or screen that holds even with sixels known, unless pixels are
    // asked for; asking without known sixels is still no error.
    std::optional<PixelProtocol> pixels;
  };
  const Case cases[] = {
      {"plain xterm", {"", "", "xterm-256color", false, false, false, false}, ColourDepth::ansi16, std::nullopt},
      {"truecolor",
       {"truecolor", "", "xterm-256color", false, false, false, false},
       ColourDepth::truecolour,
       std::nullopt},
      {"24bit", {"24bit", "", "xterm", false, false, false, false}, ColourDepth::truecolour, std::nullopt},
      {"foot says it has sixels",
       {"", "", "foot", false, false, false, true},
       ColourDepth::ansi16,
       PixelProtocol::sixels},
      {"kitty",
       {"truecolor", "", "xterm-kitty", false, true, false, false},
       ColourDepth::truecolour,
       PixelProtocol::kitty},
      {"inside tmux: symbols", {"", "", "tmux-256color", true, false, false, true}, ColourDepth::ansi16, std::nullopt},
      {"inside screen: symbols",
       {"", "", "screen.xterm-256color", false, false, false, true},
       ColourDepth::ansi16,
       std::nullopt},
      {"asked for pixels in a tmux that passes sixels on",
       {"", "pixels", "screen", true, false, false, true},
       ColourDepth::ansi16,
       PixelProtocol::sixels},
      {"asked for pixels in a tmux that does not",
       {"", "pixels", "screen", true, false, false, false},
       ColourDepth::ansi16,
       std::nullopt},
      {"asked for symbols",
       {"", "symbols", "xterm-kitty", false, true, false, false},
       ColourDepth::ansi16,
       std::nullopt},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<DisplayChoice> choice = choose_display(c.environment, error);
    // Stops at the first row without a choice, since the lines below dereference it.
    ASSERT_TRUE(choice.has_value()) << c.what << ": " << error;
    EXPECT_EQ(choice->depth, c.depth) << c.what;
    EXPECT_EQ(choice->pixels, c.pixels) << c.what;
  }
}

TEST(DisplayChoice, TheTerminalIsAskedOnlyWhereItsAnswerCouldChooseSixels) {
  struct Case {
    const char* what;
    TerminalEnvironment environment;
    // False where an answer could change nothing: kitty is settled already, symbols were demanded,
    // or a multiplexer is in between. Asking for pixels makes the question worthwhile again, even
    // in tmux. Screen is told by its name alone, as no flag is set in that row.
    bool ask;
  };
  const Case cases[] = {
      {"plain xterm", {"", "", "xterm-256color", false, false, false, false}, true},
      {"inside tmux", {"", "", "tmux-256color", true, false, false, false}, false},
      {"inside screen", {"", "", "screen", false, false, false, false}, false},
      {"kitty is known", {"", "", "xterm-kitty", false, true, false, false}, false},
      {"asked for symbols", {"", "symbols", "xterm", false, false, false, false}, false},
      {"asked for pixels", {"", "pixels", "xterm", false, false, false, false}, true},
      {"asked for pixels in tmux: does it pass sixels on?", {"", "pixels", "tmux", true, false, false, false}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(worth_asking_attributes(c.environment), c.ask) << c.what;
  std::string error;
  const std::optional<DisplayChoice> forced =
      choose_display(TerminalEnvironment{"", "pixels", "xterm", false, false, false, true}, error);
  ASSERT_TRUE(forced);
  EXPECT_TRUE(forced->pixels_asked_for);
  EXPECT_EQ(forced->pixels, PixelProtocol::sixels);
}

TEST(DisplayChoice, UnknownGraphicsSettingIsAnError) {
  std::string error;
  // "sixel" is close to a real setting, and the last flag says sixels exist, yet there is no
  // fallback: the choice is refused and the message must name the variable to correct.
  EXPECT_FALSE(choose_display(TerminalEnvironment{"", "sixel", "xterm", false, false, false, true}, error));
  EXPECT_NE(error.find("QUARNELIS_GRAPHICS"), std::string::npos);
}

}  // namespace
}  // namespace qn
