#include <chafa.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "host/terminal/terminal_host.h"
#include "screen/screen.h"

namespace qn {
namespace {

// The screen's own host: the terminal host under test is handed the screen by hand.
struct QuietHost : Host {
  void show(const Screen&) override {}
  Key read_key() override { return keys::enter; }
  void discard_type_ahead() override {}
  void sound_bell() override {}
  void entry_waiting(const Screen&) override {}
};

// chafa's description of a plain xterm: it credits it with no pixel protocol,
// though an xterm started as a VT340 shows sixels.
ChafaTermInfo* plain_xterm() {
  char term[] = "TERM=xterm";
  char* environment[] = {term, nullptr};
  return chafa_term_db_detect(chafa_term_db_get_default(), environment);
}

// A terminal of 80 x 40 cells on a pseudo-terminal; the test reads what the host writes.
struct PixelPty {
  PixelPty(unsigned short x_pixels, unsigned short y_pixels) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 40;
    size.ws_xpixel = x_pixels;
    size.ws_ypixel = y_pixels;
    ok = ::openpty(&emulator, &terminal, nullptr, nullptr, &size) == 0;
  }
  ~PixelPty() {
    if (emulator >= 0) ::close(emulator);
  }
  std::string output() const {
    std::string out;
    pollfd fd{emulator, POLLIN, 0};
    int timeout = 500;
    while (::poll(&fd, 1, timeout) > 0) {
      char buffer[65536];
      const ssize_t n = ::read(emulator, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
      timeout = 50;
    }
    return out;
  }
  bool ok = false;
  int emulator = -1;
  int terminal = -1;
};

// What the host writes while it shows `screen`: read as it is written, since
// an image is more than a pseudo-terminal holds.
std::string shown(TerminalHostBase& host, const Screen& screen, const PixelPty& pty) {
  std::thread showing([&] { host.show(screen); });
  std::string out = pty.output();
  showing.join();
  return out + pty.output();
}

void draw_a_picture(Screen& screen) {
  screen.enter_graphics_mode();
  screen.set_foreground(15);
  screen.draw_box(10, 10, 300, 200);
  screen.set_cursor(5, 5);
  screen.print_text("Q1");
}

TEST(TerminalPixelPicture, ForcedPixelsDrawAnImageEvenWhereChafaKnowsNone) {
  struct Case {
    const char* what;
    PixelProtocol protocol;
    std::string_view begins;
    std::string_view ends;
  };
  const Case cases[] = {
      {"sixels", PixelProtocol::sixels, "\x1bP", "\x1b\\"},
      {"kitty", PixelProtocol::kitty, "\x1b_Ga=T", "\x1b_Gm=0\x1b\\"},
      {"iterm2", PixelProtocol::iterm2, "\x1b]1337;File=", "\a"},
  };
  for (const Case& c : cases) {
    PixelPty pty(800, 640);
    ASSERT_TRUE(pty.ok);
    std::string error;
    auto host = make_terminal_host(pty.terminal, DisplayChoice{ColourDepth::ansi16, c.protocol}, plain_xterm(), {}, error);
    ASSERT_NE(host, nullptr) << error;
    pty.output();
    QuietHost quiet;
    Screen screen(quiet);
    draw_a_picture(screen);
    const std::string picture = shown(*host, screen, pty);
    const std::size_t home = picture.find("\x1b[H");
    const std::size_t begin = picture.find(c.begins);
    ASSERT_NE(begin, std::string::npos) << c.what << ": no image in " << picture.size() << " bytes";
    ASSERT_NE(home, std::string::npos) << c.what;
    EXPECT_LT(home, begin) << c.what << ": the image must start at the top left";
    EXPECT_TRUE(picture.ends_with(c.ends)) << c.what;
  }
}

// The sixel image in detail: a complete DCS sized to the terminal's cells, the
// terminal kept from scrolling it, and text mode wiping it.
TEST(TerminalPixelPicture, SixelImageFitsTheCellsAndLeavesNothingBehind) {
  struct Case {
    unsigned short x_pixels, y_pixels;
    std::string raster;  // sixel raster attributes: aspect 1:1, width, height
  };
  // The screen stands 5 rows down in the 40-row terminal; the image covers
  // it from the terminal's top left, in whole six-row bands.
  const Case cases[] = {
      {800, 640, "\"1;1;800;558"},    // 10 x 16 pixel cells
      {0, 0, "\"1;1;640;558"},        // a terminal that tells no pixel size: the picture's own
      {1600, 1280, "\"1;1;1600;1116"},  // 20 x 32 pixel cells: twice the picture's size
  };
  for (const Case& c : cases) {
    PixelPty pty(c.x_pixels, c.y_pixels);
    ASSERT_TRUE(pty.ok);
    std::string error;
    auto host = make_terminal_host(pty.terminal, DisplayChoice{ColourDepth::ansi16, PixelProtocol::sixels},
                                   plain_xterm(), {}, error);
    ASSERT_NE(host, nullptr) << error;
    const std::string setup = pty.output();
    EXPECT_NE(setup.find("\x1b[?80h"), std::string::npos) << "sixel scrolling left on";

    QuietHost quiet;
    Screen screen(quiet);
    draw_a_picture(screen);
    const std::string picture = shown(*host, screen, pty);
    const std::size_t begin = picture.find("\x1bP");
    ASSERT_NE(begin, std::string::npos);
    EXPECT_LT(picture.find("\x1b[2J"), picture.find("\x1b[H")) << "old text left around the image";
    EXPECT_EQ(picture.find("\x1b[H"), begin - 3) << "the cursor must be at the top left just before the image";
    // ESC P, numeric parameters, q; then sixel data with no escape in it up to ESC backslash.
    const std::size_t q = picture.find('q', begin);
    ASSERT_NE(q, std::string::npos);
    EXPECT_EQ(picture.find_first_not_of("0123456789;", begin + 2), q);
    EXPECT_EQ(picture.compare(q + 1, c.raster.size(), c.raster), 0) << picture.substr(q, 20);
    EXPECT_EQ(picture.find('\x1b', q), picture.size() - 2);
    EXPECT_TRUE(picture.ends_with("\x1b\\"));

    screen.set_text_mode();
    screen.print_text("MENU");
    const std::string text = shown(*host, screen, pty);
    EXPECT_NE(text.find("\x1b[2J"), std::string::npos) << "the image is not cleared";
    EXPECT_NE(text.find("MENU"), std::string::npos);

    host->restore();
    EXPECT_NE(pty.output().find("\x1b[?80l"), std::string::npos) << "sixel scrolling not given back";
  }
}

}  // namespace
}  // namespace qn
