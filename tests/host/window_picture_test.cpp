#include "host/window/window_picture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "screen/screen.h"
#include "support/fake_host.h"

namespace qn {
namespace {

// Looks at the screen the moment an entry waits for a key, as a window host would.
class WatchingHost : public testing::FakeHost {
 public:
  using FakeHost::FakeHost;
  void show(const Screen& screen) override {
    FakeHost::show(screen);
    if (on_show) on_show(screen);
  }
  std::function<void(const Screen&)> on_show;
};

std::uint8_t at(const Picture& picture, int x, int y) {
  return picture.indices[static_cast<std::size_t>(y * picture.width + x)];
}

// The colours of one pixel column of a cell, top to bottom.
std::string cell_column(const Picture& picture, int row, int column, int x_in_cell) {
  std::string colours;
  for (int y = 0; y < Screen::cell_height; ++y) {
    colours += static_cast<char>('a' + at(picture, (column - 1) * 8 + x_in_cell, (row - 1) * 16 + y));
  }
  return colours;
}

TEST(WindowPicture, BlinkingCellsHideTheirGlyphOnlyWhileCharactersAreHidden) {
  testing::FakeHost host;
  Screen screen(host);
  screen.clear_screen();
  screen.set_color(16 + 14, 1);  // yellow on blue, blinking
  screen.set_cursor(3, 5);
  screen.print_text("\xdb");  // the full block: every pixel is foreground
  screen.set_color(15, 1);
  screen.print_text("\xdb");
  ASSERT_TRUE(blinking_parts(screen).characters);
  ASSERT_FALSE(blinking_parts(screen).cursor);

  const Picture shown = window_picture(screen, BlinkPhase{true, true});
  const Picture hidden = window_picture(screen, BlinkPhase{false, true});
  EXPECT_EQ(cell_column(shown, 3, 5, 3), std::string(16, 'a' + 14));
  EXPECT_EQ(cell_column(hidden, 3, 5, 3), std::string(16, 'a' + 1));
  // The steady neighbour is the same in both phases.
  EXPECT_EQ(cell_column(hidden, 3, 6, 3), std::string(16, 'a' + 15));
  EXPECT_EQ(shown.indices, picture_of(screen).indices);
}

TEST(WindowPicture, ScreenWithoutBlinkingOrCursorLooksTheSameInEveryPhase) {
  testing::FakeHost host;
  Screen screen(host);
  screen.set_color(14, 9);
  screen.clear_screen();
  screen.print_text("steady");
  EXPECT_FALSE(blinking_parts(screen).any());
  EXPECT_EQ(window_picture(screen, BlinkPhase{false, false}).indices, picture_of(screen).indices);
}

struct CursorCase {
  const char* name;
  const char* keys;  // typed into the entry; the last is Enter
  int look_at_show;  // which wait for a key to look at, counting from 1
  int cursor_rows;   // pixel rows the cursor covers at the bottom of its cell
};

TEST(WindowPicture, EntryCursorIsAnUnderlineOrInInsertModeALowerHalf) {
  const CursorCase cases[] = {
      {"underline at the start of an empty entry", "{Enter}", 1, 2},
      {"lower half in insert mode", "{Ins}{Enter}", 2, 8},
      {"back to an underline after a move ends insert mode", "{Ins}{Left}{Enter}", 3, 2},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(c.name);
    WatchingHost host(c.keys);
    Screen screen(host);
    screen.set_color(1, 3);  // blue on cyan
    screen.clear_screen();
    screen.set_cursor(7, 20);
    std::optional<Picture> shown, hidden;
    int shows = 0;
    host.on_show = [&](const Screen& s) {
      if (++shows != c.look_at_show) return;
      EXPECT_TRUE(blinking_parts(s).cursor);
      EXPECT_FALSE(blinking_parts(s).characters);
      shown = window_picture(s, BlinkPhase{true, true});
      hidden = window_picture(s, BlinkPhase{true, false});
    };
    screen.line_input("");
    ASSERT_TRUE(shown && hidden);
    const std::string cyan_then_blue = std::string(static_cast<std::size_t>(16 - c.cursor_rows), 'a' + 3) +
                                       std::string(static_cast<std::size_t>(c.cursor_rows), 'a' + 1);
    EXPECT_EQ(cell_column(*shown, 7, 20, 0), cyan_then_blue);
    EXPECT_EQ(cell_column(*hidden, 7, 20, 0), std::string(16, 'a' + 3));
    // Nothing but the cursor's pixels changes.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < shown->indices.size(); ++i) differing += shown->indices[i] != hidden->indices[i];
    EXPECT_EQ(differing, static_cast<std::size_t>(8 * c.cursor_rows));
  }
}

TEST(WindowPicture, CursorPastTheLastColumnStaysInColumn80) {
  WatchingHost host("{Enter}");
  Screen screen(host);
  screen.set_color(15, 1);
  screen.clear_screen();
  screen.set_cursor(4, 71);
  std::optional<Picture> shown;
  host.on_show = [&](const Screen& s) {
    ASSERT_EQ(s.entry_cursor().column, 81);
    shown = window_picture(s, BlinkPhase{true, true});
  };
  screen.line_input("0123456789");
  ASSERT_TRUE(shown);
  // Column 80 holds the prompt's 9 in white; the cursor underlines it in white.
  EXPECT_EQ(cell_column(*shown, 4, 80, 0).substr(14), std::string(2, 'a' + 15));
}

TEST(WindowPicture, GraphicsModeShowsTheSurfaceAsItStands) {
  WatchingHost host("{Enter}");
  Screen screen(host);
  screen.enter_graphics_mode();
  screen.draw_box(10, 10, 20, 20);
  std::optional<Picture> shown, hidden;
  host.on_show = [&](const Screen& s) {
    EXPECT_FALSE(blinking_parts(s).any());
    shown = window_picture(s, BlinkPhase{true, true});
    hidden = window_picture(s, BlinkPhase{false, false});
    EXPECT_EQ(shown->indices, s.pixels());
  };
  screen.line_input("");
  ASSERT_TRUE(shown && hidden);
  EXPECT_EQ(shown->width, 640);
  EXPECT_EQ(shown->height, 480);
  EXPECT_EQ(shown->indices, hidden->indices);
}

}  // namespace
}  // namespace qn
