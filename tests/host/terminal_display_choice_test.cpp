#include <gtest/gtest.h>

#include "host/terminal/display_choice.h"

namespace qn {
namespace {

TEST(DisplayChoice, FollowsTheEnvironment) {
  struct Case {
    const char* what;
    TerminalEnvironment environment;
    ColourDepth depth;
    std::optional<PixelProtocol> pixels;
  };
  const Case cases[] = {
      {"plain xterm", {"", "", "xterm-256color", false, false, false, false}, ColourDepth::ansi16, std::nullopt},
      {"truecolor", {"truecolor", "", "xterm-256color", false, false, false, false}, ColourDepth::truecolour,
       std::nullopt},
      {"24bit", {"24bit", "", "xterm", false, false, false, false}, ColourDepth::truecolour, std::nullopt},
      {"foot has sixels", {"", "", "foot", false, true, false, false}, ColourDepth::ansi16, PixelProtocol::sixels},
      {"kitty", {"truecolor", "", "xterm-kitty", false, false, true, false}, ColourDepth::truecolour,
       PixelProtocol::kitty},
      {"inside tmux: symbols", {"", "", "tmux-256color", true, true, false, false}, ColourDepth::ansi16, std::nullopt},
      {"inside screen: symbols", {"", "", "screen.xterm-256color", false, true, false, false}, ColourDepth::ansi16,
       std::nullopt},
      {"asked for pixels in tmux", {"", "pixels", "screen", true, false, false, false}, ColourDepth::ansi16,
       PixelProtocol::sixels},
      {"asked for symbols", {"", "symbols", "xterm-kitty", false, false, true, false}, ColourDepth::ansi16,
       std::nullopt},
      {"xterm -ti vt340 says it has sixels", {"", "", "xterm", false, false, false, false, true}, ColourDepth::ansi16,
       PixelProtocol::sixels},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<DisplayChoice> choice = choose_display(c.environment, error);
    ASSERT_TRUE(choice.has_value()) << c.what << ": " << error;
    EXPECT_EQ(choice->depth, c.depth) << c.what;
    EXPECT_EQ(choice->pixels, c.pixels) << c.what;
  }
}

TEST(DisplayChoice, TheTerminalIsAskedOnlyWhereItsAnswerCouldChooseSixels) {
  struct Case {
    const char* what;
    TerminalEnvironment environment;
    bool ask;
  };
  const Case cases[] = {
      {"plain xterm", {"", "", "xterm-256color", false, false, false, false}, true},
      {"inside tmux", {"", "", "tmux-256color", true, false, false, false}, false},
      {"inside screen", {"", "", "screen", false, false, false, false}, false},
      {"kitty is known", {"", "", "xterm-kitty", false, false, true, false}, false},
      {"chafa knows its sixels", {"", "", "foot", false, true, false, false}, false},
      {"asked for symbols", {"", "symbols", "xterm", false, false, false, false}, false},
      {"asked for pixels", {"", "pixels", "xterm", false, false, false, false}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(worth_asking_attributes(c.environment), c.ask) << c.what;
  std::string error;
  const std::optional<DisplayChoice> forced =
      choose_display(TerminalEnvironment{"", "pixels", "xterm", false, false, false, false}, error);
  ASSERT_TRUE(forced);
  EXPECT_TRUE(forced->pixels_asked_for);
}

TEST(DisplayChoice, UnknownGraphicsSettingIsAnError) {
  std::string error;
  EXPECT_FALSE(choose_display(TerminalEnvironment{"", "sixel", "xterm", false, true, false, false}, error));
  EXPECT_NE(error.find("QUARNELIS_GRAPHICS"), std::string::npos);
}

}  // namespace
}  // namespace qn
