#include "host/window/window_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/window/window_scaling.h"
#include "screen/palette.h"
#include "screen/program_end.h"
#include "screen/screen.h"
#include "support/missing_component.h"

namespace qn {
namespace {

// Opens the window host on SDL's dummy video and audio drivers, which need
// no display; skips where this SDL has no dummy driver (fails in CI).
class WindowHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    opened = open_window_host(type_ahead(), error);
    if (!opened) QN_SKIP_OUTSIDE_CI("no dummy video driver: " + error);
    host = dynamic_cast<WindowHost*>(opened.get());
    ASSERT_NE(host, nullptr);
  }
  void TearDown() override {
    if (opened) opened->restore();
  }
  virtual std::vector<Key> type_ahead() { return {}; }

  // The colour the window shows at a point of its drawing area, as RGB.
  Rgb window_pixel(int x, int y) const {
    SDL_Surface* surface = SDL_GetWindowSurface(host->window());
    EXPECT_NE(surface, nullptr) << SDL_GetError();
    EXPECT_TRUE(x >= 0 && y >= 0 && x < surface->w && y < surface->h) << x << ", " << y;
    EXPECT_EQ(surface->format->BytesPerPixel, 4);
    const auto* line =
        static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    Uint32 pixel = 0;
    std::memcpy(&pixel, line + static_cast<std::ptrdiff_t>(x) * 4, sizeof pixel);
    Rgb colour{};
    SDL_GetRGB(pixel, surface->format, &colour.red, &colour.green, &colour.blue);
    return colour;
  }
  void window_size(int& width, int& height) const {
    SDL_Surface* surface = SDL_GetWindowSurface(host->window());
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    width = surface->w;
    height = surface->h;
  }

  void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  void push_text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    push(event);
  }

  std::unique_ptr<WindowHostBase> opened;
  WindowHost* host = nullptr;
};

class WindowHostWithScript : public WindowHostTest {
 protected:
  std::vector<Key> type_ahead() override { return {Key::character('1'), keys::enter}; }
};

TEST_F(WindowHostWithScript, ScriptKeysComeFirstThenTypedKeysInOrder) {
  push_text(
      "x\xe2\x82\xac"
      "y");  // the euro sign has no glyph: rung and dropped
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.keysym.sym = SDLK_F7;
  push(down);
  EXPECT_EQ(host->read_key(), Key::character('1'));
  EXPECT_EQ(host->read_key(), keys::enter);
  EXPECT_EQ(host->read_key(), Key::character('x'));
  EXPECT_EQ(host->read_key(), Key::character('y'));
  EXPECT_EQ(host->read_key(), Key::special(ExtendedKey::f7));
  // No one can type into a window drawn into memory: out of keys, the run ends.
  try {
    host->read_key();
    ADD_FAILURE() << "a key came from nowhere";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, exit_status::keys_ran_out);
  }
}

TEST_F(WindowHostWithScript, CloseButtonBreaksAheadOfEverythingTypedAndDiscardEmptiesTheQueue) {
  push_text("abc");
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  push_text("d");
  EXPECT_EQ(host->read_key(), Key::special(ExtendedKey::ctrl_break));
  EXPECT_EQ(host->read_key(), Key::character('d'));

  push_text("efg");
  host->discard_type_ahead();
  push_text("h");
  EXPECT_EQ(host->read_key(), Key::character('h'));
}

TEST_F(WindowHostTest, ShowsTextAndGraphicsScreensMagnifiedAndLetterboxed) {
  Screen screen(*host);
  screen.set_color(14, 1);
  screen.clear_screen();
  screen.set_cursor(1, 1);
  screen.print_text("\xdb");  // a full block in yellow, at the top left
  host->show(screen);

  int width = 0, height = 0;
  window_size(width, height);
  const int scale = std::min(width / 640, height / 480);
  ASSERT_GE(scale, 1);
  // 400 text lines stand centred in the 480-line picture area.
  const int left = (width - 640 * scale) / 2;
  const int top = (height - 400 * scale) / 2;
  const Rgb yellow = standard_palette[14], blue = standard_palette[1], black = standard_palette[0];
  EXPECT_EQ(window_pixel(left, top), yellow);
  EXPECT_EQ(window_pixel(left + 8 * scale - 1, top + 16 * scale - 1), yellow);
  EXPECT_EQ(window_pixel(left + 8 * scale, top), blue);
  EXPECT_EQ(window_pixel(left + 640 * scale - 1, top + 400 * scale - 1), blue);
  if (top > 0) {
    EXPECT_EQ(window_pixel(left, top - 1), black);
  }

  screen.enter_graphics_mode();
  screen.set_foreground(12);
  screen.plot_point(639, 479);
  screen.plot_point(0, 0);
  host->show(screen);
  const int graphics_top = (height - 480 * scale) / 2;
  EXPECT_EQ(window_pixel(left, graphics_top), standard_palette[12]);
  EXPECT_EQ(window_pixel(left + scale, graphics_top), black);
  EXPECT_EQ(window_pixel(left + 640 * scale - 1, graphics_top + 480 * scale - 1), standard_palette[12]);

  host->sound_bell();  // the dummy sound device takes the tone; nothing fails
}

TEST_F(WindowHostTest, DrawsOnlyWhenTheScreenChangesAndSendsOnlyWhatChanged) {
  Screen screen(*host);
  screen.set_color(15, 1);
  screen.clear_screen();
  host->show(screen);
  const int first = host->drawings();
  host->show(screen);
  host->show(screen);
  EXPECT_EQ(host->drawings(), first) << "an unchanged screen was drawn again";

  int width = 0, height = 0;
  window_size(width, height);
  const Area placed = fit_picture(640, 400, width, height);
  const int scale = placed.width / 640;
  ASSERT_GE(scale, 1);
  screen.set_cursor(3, 11);
  screen.print_text("\xdb");
  host->show(screen);
  EXPECT_EQ(host->drawings(), first + 1);
  // The one cell that changed, magnified: nothing else goes to the display.
  const std::vector<Area> cell{{placed.x + 10 * 8 * scale, placed.y + 2 * 16 * scale, 8 * scale, 16 * scale}};
  EXPECT_EQ(host->last_sent(), cell);
  EXPECT_EQ(window_pixel(cell[0].x, cell[0].y), standard_palette[15]);
}

TEST_F(WindowHostTest, AWindowSmallerThanThePictureShowsAllOfItShrunk) {
  Screen screen(*host);
  screen.enter_graphics_mode();
  screen.set_foreground(12);
  screen.draw_box(0, 0, 639, 479);  // the picture's outermost pixels
  host->show(screen);
  SDL_SetWindowSize(host->window(), 400, 300);
  host->show(screen);
  int width = 0, height = 0;
  window_size(width, height);
  ASSERT_EQ(width, 400);
  ASSERT_EQ(height, 300);
  const Rgb black = standard_palette[0];
  // 640 x 480 in 400 x 300: every edge of the box is on the window, its one
  // pixel mixed with the black inside it, but red far more than black.
  for (const auto& [x, y] :
       {std::pair{0, 0}, std::pair{399, 299}, std::pair{0, 299}, std::pair{399, 150}, std::pair{200, 0}}) {
    const Rgb pixel = window_pixel(x, y);
    EXPECT_GE(pixel.red, 0x90) << x << ", " << y;
    EXPECT_LT(pixel.green, pixel.red / 2) << x << ", " << y;
  }
  EXPECT_EQ(window_pixel(200, 150), black);
}

// Where SDL has a sound device (the dummy one here) the bell is a tone;
// where it has none, the window shows the bell and then its picture again.
TEST_F(WindowHostTest, WithSoundTheBellIsHeardNotSeen) {
  Screen screen(*host);
  host->show(screen);
  host->sound_bell();
  EXPECT_EQ(host->visible_bells(), 0);
}

class WindowHostWithoutSound : public WindowHostTest {
 protected:
  void SetUp() override {
    // ALSA asked for a card no machine has: there is no sound to ring.
    WindowHostTest::SetUp();
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("AUDIODEV", "hw:97", 1);
  }
  void TearDown() override {
    WindowHostTest::TearDown();
    ::unsetenv("AUDIODEV");
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};

TEST_F(WindowHostWithoutSound, ARefusedKeyShowsTheBellAndLeavesThePicture) {
  Screen screen(*host);
  screen.enter_graphics_mode();
  screen.set_foreground(12);
  screen.draw_box(0, 0, 639, 479);
  host->show(screen);
  const Rgb corner = window_pixel(0, 0);
  const Rgb middle = window_pixel(320, 240);
  host->sound_bell();
  host->sound_bell();
  EXPECT_EQ(host->visible_bells(), 2);
  EXPECT_EQ(window_pixel(0, 0), corner);
  EXPECT_EQ(window_pixel(320, 240), middle);
}

TEST_F(WindowHostTest, RestoreTwiceIsHarmlessAndEndsReading) {
  opened->restore();
  opened->restore();
  Screen screen(*host);
  host->show(screen);
  host->sound_bell();
  EXPECT_THROW(host->read_key(), ProgramEnd);
}

// Sets environment variables for one test and puts them back after it.
class ScopedEnvironment {
 public:
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

void expect_display_message(const std::string& error) {
  EXPECT_NE(error.find("--display terminal"), std::string::npos) << error;
  EXPECT_NE(error.find("--display headless"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

TEST(WindowHostOpening, UnusableVideoDriverGivesAOneLineMessageNamingTheOtherDisplays) {
  ScopedEnvironment environment;
  environment.set("SDL_VIDEODRIVER", "no-such-driver");
  std::string error;
  EXPECT_EQ(open_window_host({}, error), nullptr);
  expect_display_message(error);
}

// SDL falls back to a driver that draws into memory when it finds no display;
// a window there would be invisible and wait for keys for ever.
TEST(WindowHostOpening, NoDisplayIsRefusedRatherThanDrawnIntoMemory) {
  if (std::filesystem::exists("/dev/dri")) GTEST_SKIP() << "a console display (KMS) may be usable here";
  ScopedEnvironment environment;
  environment.set("SDL_VIDEODRIVER", nullptr);
  environment.set("DISPLAY", ":9999");
  environment.set("WAYLAND_DISPLAY", "quarnelis-no-such-display");
  std::string error;
  EXPECT_EQ(open_window_host({}, error), nullptr);
  expect_display_message(error);
}

}  // namespace
}  // namespace qn

namespace qn {
namespace {

class WindowHostDuringLongWork : public WindowHostTest {
 protected:
  // A script's Ctrl-C is typed ahead for an entry, not a break of the work.
  std::vector<Key> type_ahead() override { return {keys::ctrl_c}; }
  // Long enough for the host to look at its events again.
  static void pause() { SDL_Delay(30); }
};

TEST_F(WindowHostDuringLongWork, CtrlCOrClosingMeanwhileIsBreakAndOtherKeysWait) {
  push_text("ab");
  EXPECT_FALSE(host->break_typed_meanwhile());
  pause();
  SDL_Event ctrl_c{};
  ctrl_c.type = SDL_KEYDOWN;
  ctrl_c.key.keysym.sym = SDLK_c;
  ctrl_c.key.keysym.mod = KMOD_LCTRL;
  push(ctrl_c);
  EXPECT_TRUE(host->break_typed_meanwhile());
  EXPECT_EQ(host->read_key(), keys::ctrl_c);
  EXPECT_EQ(host->read_key(), Key::character('a'));
  EXPECT_EQ(host->read_key(), Key::character('b'));
  EXPECT_EQ(host->read_key(), keys::ctrl_c);

  pause();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  EXPECT_TRUE(host->break_typed_meanwhile());
}

}  // namespace
}  // namespace qn
