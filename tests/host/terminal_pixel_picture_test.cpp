#include <chafa.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/terminal/pixel_picture.h"
#include "host/terminal/pixel_sequences.h"
#include "host/terminal/terminal_host.h"
#include "screen/palette.h"
#include "screen/screen.h"
#include "support/null_host.h"
#include "support/pseudo_terminal.h"

namespace qn {
namespace {

// chafa's description of a plain xterm: it credits it with no pixel protocol,
// though an xterm started as a VT340 shows sixels.
ChafaTermInfo* plain_xterm() {
  char term[] = "TERM=xterm";
  char* environment[] = {term, nullptr};
  return chafa_term_db_detect(chafa_term_db_get_default(), environment);
}

using testing::PseudoTerminal;

// A terminal of 80 x 40 cells (unless told) with the given size in pixels.
PseudoTerminal::Size pixel_terminal(unsigned short x_pixels, unsigned short y_pixels, unsigned short rows = 40) {
  return {80, rows, x_pixels, y_pixels};
}

// What the host has written (in this thread, or in one that is done).
std::string output(const PseudoTerminal& pty) { return pty.written(); }

// What the host writes while it shows `screen`: read as it is written, since
// an image is more than a pseudo-terminal holds.
std::string shown(TerminalHostBase& host, const Screen& screen, const PseudoTerminal& pty) {
  std::atomic<bool> done{false};
  std::thread showing([&] {
    host.show(screen);
    done = true;
  });
  std::string out;
  while (!done) out += pty.output(std::chrono::milliseconds(10), std::chrono::milliseconds(0));
  showing.join();
  return out + pty.written();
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
    PseudoTerminal pty(pixel_terminal(800, 640));
    ASSERT_TRUE(pty.ok());
    std::string error;
    auto host =
        make_terminal_host(pty.hand_over(), DisplayChoice{ColourDepth::ansi16, c.protocol}, plain_xterm(), {}, error);
    ASSERT_NE(host, nullptr) << error;
    output(pty);
    testing::NullHost quiet;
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
  // The screen stands 5 rows down in the 40-row terminal; the image runs
  // from the terminal's top left to the picture's right edge, in whole
  // six-row bands that end within the screen's rows.
  const Case cases[] = {
      {800, 640, "\"1;1;720;558"},      // 10 x 16 pixel cells: the picture 80 pixels in
      {0, 0, "\"1;1;640;558"},          // a terminal that tells no pixel size: the picture's own
      {1600, 1280, "\"1;1;1440;1116"},  // 20 x 32 pixel cells: twice the picture's size
  };
  for (const Case& c : cases) {
    PseudoTerminal pty(pixel_terminal(c.x_pixels, c.y_pixels));
    ASSERT_TRUE(pty.ok());
    std::string error;
    auto host = make_terminal_host(pty.hand_over(), DisplayChoice{ColourDepth::ansi16, PixelProtocol::sixels},
                                   plain_xterm(), {}, error);
    ASSERT_NE(host, nullptr) << error;
    const std::string setup = output(pty);
    EXPECT_NE(setup.find("\x1b[?80h"), std::string::npos) << "sixel scrolling left on";

    testing::NullHost quiet;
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
    EXPECT_NE(output(pty).find("\x1b[?80l"), std::string::npos) << "sixel scrolling not given back";
  }
}

// At exactly 30 rows an image fits only where it cannot scroll the terminal:
// a sixel image with sixel scrolling off, not a kitty or iTerm2 one.
TEST(TerminalPixelPicture, ThirtyRowsTakeASixelImageOnly) {
  struct Case {
    const char* what;
    PixelProtocol protocol;
    std::string_view image;
  };
  const Case cases[] = {
      {"sixels", PixelProtocol::sixels, "\x1bP"},
      {"kitty", PixelProtocol::kitty, "\x1b_Ga=T"},
      {"iterm2", PixelProtocol::iterm2, "\x1b]1337"},
  };
  for (const Case& c : cases) {
    PseudoTerminal pty(pixel_terminal(640, 480, 30));
    ASSERT_TRUE(pty.ok());
    std::string error;
    auto host =
        make_terminal_host(pty.hand_over(), DisplayChoice{ColourDepth::ansi16, c.protocol}, plain_xterm(), {}, error);
    ASSERT_NE(host, nullptr) << error;
    output(pty);
    testing::NullHost quiet;
    Screen screen(quiet);
    draw_a_picture(screen);
    const std::string picture = shown(*host, screen, pty);
    const bool image = picture.find(c.image) != std::string::npos;
    EXPECT_EQ(image, c.protocol == PixelProtocol::sixels) << c.what;
    if (!image) {
      EXPECT_NE(picture.find("┌"), std::string::npos) << c.what << ": no picture at all";
    }
  }
}

// The terminal resized to `rows`, seen when the host next waits for a key: what it wrote.
std::string resized(TerminalHostBase& host, const PseudoTerminal& pty, unsigned short rows, unsigned short y_pixels) {
  pty.resize(pixel_terminal(800, y_pixels, rows));
  ::raise(SIGWINCH);
  std::atomic<bool> done{false};
  std::thread reading([&] {
    EXPECT_EQ(host.read_key(), Key::character('k'));
    done = true;
  });
  // The key goes once the host has begun to draw for the new size, and the
  // drawing is read as it comes, since an image is more than the pty holds.
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (out.empty() && std::chrono::steady_clock::now() < deadline) {
    out += pty.output(std::chrono::milliseconds(10), std::chrono::milliseconds(0));
  }
  [[maybe_unused]] const ssize_t n = ::write(pty.emulator(), "k", 1);
  while (!done) out += pty.output(std::chrono::milliseconds(10), std::chrono::milliseconds(0));
  reading.join();
  return out + pty.written();
}

// A kitty image cannot stand in 30 rows: shrunk to them, the terminal shows
// the picture as characters, never what it showed before the picture.
TEST(TerminalPixelPicture, AnImageThatNoLongerFitsBecomesCharacters) {
  PseudoTerminal pty(pixel_terminal(800, 640));
  ASSERT_TRUE(pty.ok());
  std::string error;
  auto host = make_terminal_host(pty.hand_over(), DisplayChoice{ColourDepth::ansi16, PixelProtocol::kitty},
                                 plain_xterm(), {}, error);
  ASSERT_NE(host, nullptr) << error;
  output(pty);
  testing::NullHost quiet;
  Screen screen(quiet);
  screen.print_text("MENU");
  shown(*host, screen, pty);
  draw_a_picture(screen);
  ASSERT_NE(shown(*host, screen, pty).find("\x1b_Ga=T"), std::string::npos);
  const std::string characters = resized(*host, pty, 30, 480);
  EXPECT_NE(characters.find("┌"), std::string::npos) << "no picture in characters";
  EXPECT_EQ(characters.find("MENU"), std::string::npos) << "the screen before the picture came back";
  EXPECT_NE(characters.find("\x1b_Ga=d"), std::string::npos) << "the image is not deleted";
}

// The terminal made smaller while the picture shows: the message, no image
// left behind; made larger again: the whole picture once more.
TEST(TerminalPixelPicture, AResizeDrawsTheWholePictureOrNone) {
  PseudoTerminal pty(pixel_terminal(800, 640));
  ASSERT_TRUE(pty.ok());
  std::string error;
  auto host = make_terminal_host(pty.hand_over(), DisplayChoice{ColourDepth::ansi16, PixelProtocol::sixels},
                                 plain_xterm(), {}, error);
  ASSERT_NE(host, nullptr) << error;
  output(pty);
  testing::NullHost quiet;
  Screen screen(quiet);
  draw_a_picture(screen);
  ASSERT_NE(shown(*host, screen, pty).find("\x1bP"), std::string::npos);

  auto resize_and_read = [&](unsigned short rows, unsigned short y_pixels) {
    return resized(*host, pty, rows, y_pixels);
  };
  const std::string smaller = resize_and_read(26, 416);
  EXPECT_EQ(smaller.find("\x1bP"), std::string::npos) << "an image in a terminal too small for it";
  EXPECT_NE(smaller.find("\x1b[2J"), std::string::npos) << "the old image is not cleared";
  EXPECT_NE(smaller.find("at least 80 x 30"), std::string::npos);
  const std::string larger = resize_and_read(40, 640);
  const std::size_t begin = larger.find("\x1bP");
  ASSERT_NE(begin, std::string::npos) << "no picture after the terminal grew";
  EXPECT_TRUE(larger.ends_with("\x1b\\"));
}

// Pixels asked for where the cells are too small for the picture: the
// picture as characters, and one line about it once the terminal is back.
TEST(TerminalPixelPicture, PixelsThatCannotBeShownAreSaidSoOnce) {
  PseudoTerminal pty(pixel_terminal(400, 320));  // 5 x 8 pixel cells
  ASSERT_TRUE(pty.ok());
  std::string error;
  DisplayChoice forced{ColourDepth::ansi16, PixelProtocol::sixels, true};
  auto host = make_terminal_host(pty.hand_over(), forced, plain_xterm(), {}, error);
  ASSERT_NE(host, nullptr) << error;
  output(pty);
  testing::NullHost quiet;
  Screen screen(quiet);
  draw_a_picture(screen);
  const std::string first = shown(*host, screen, pty);
  EXPECT_EQ(first.find("\x1bP"), std::string::npos) << "an image where none fits";
  EXPECT_NE(first.find("┌"), std::string::npos) << "the picture is not drawn as characters";
  screen.plot_point(1, 1);
  shown(*host, screen, pty);

  int err_pipe[2];
  ASSERT_EQ(::pipe(err_pipe), 0);
  const int saved_err = ::dup(STDERR_FILENO);
  ::dup2(err_pipe[1], STDERR_FILENO);
  host->restore();
  host->restore();
  std::fflush(stderr);
  ::dup2(saved_err, STDERR_FILENO);
  ::close(saved_err);
  ::close(err_pipe[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = ::read(err_pipe[0], buffer, sizeof buffer)) > 0;)
    said.append(buffer, static_cast<std::size_t>(n));
  ::close(err_pipe[0]);
  EXPECT_EQ(said,
            "quarnelis: QUARNELIS_GRAPHICS=pixels: its character cells (5 x 8 pixels) are too small for 640 x 480; "
            "the pictures were drawn as symbols\n");
}

// A sixel image decoded: its palette colours by register and its pixels as registers.
struct SixelImage {
  std::map<int, Rgb> colours;
  int width = 0;
  int height = 0;
  std::vector<int> pixels;  // -1 where nothing was drawn
  int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Reads the data of one sixel DCS (after its 'q') up to the ST.
SixelImage decode_sixels(std::string_view data) {
  SixelImage image;
  std::size_t i = 0;
  auto number = [&] {
    int value = 0;
    while (i < data.size() && data[i] >= '0' && data[i] <= '9') value = value * 10 + (data[i++] - '0');
    return value;
  };
  if (i < data.size() && data[i] == '"') {
    ++i;
    number();
    ++i;
    number();
    ++i;
    image.width = number();
    ++i;
    image.height = number();
  }
  image.pixels.assign(static_cast<std::size_t>(image.width * image.height), -1);
  int colour = 0, x = 0, band = 0;
  auto put = [&](char sixel, int count) {
    const int bits = sixel - '?';
    for (int k = 0; k < count; ++k, ++x) {
      for (int b = 0; b < 6; ++b) {
        const int y = band * 6 + b;
        if ((bits >> b) & 1 && x < image.width && y < image.height) {
          image.pixels[static_cast<std::size_t>(y * image.width + x)] = colour;
        }
      }
    }
  };
  while (i < data.size() && data[i] != '\x1b') {
    const char c = data[i];
    if (c == '#') {
      ++i;
      colour = number();
      if (i < data.size() && data[i] == ';') {
        ++i;
        number();  // the colour system: 2, RGB in percent
        std::array<int, 3> rgb{};
        for (int& part : rgb) {
          ++i;
          part = number() * 255 / 100;
        }
        image.colours[colour] = Rgb{static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                                    static_cast<std::uint8_t>(rgb[2])};
      }
    } else if (c == '!') {
      ++i;
      const int count = number();
      put(data[i++], count);
    } else if (c == '$') {
      x = 0;
      ++i;
    } else if (c == '-') {
      x = 0;
      ++band;
      ++i;
    } else if (c >= '?' && c <= '~') {
      put(c, 1);
      ++i;
    } else {
      ++i;
    }
  }
  return image;
}

// The palette colour nearest to a colour a sixel register was given in percent.
int palette_index_of(const Rgb& c) {
  int best = 0, best_distance = 1 << 30;
  for (int i = 0; i < 16; ++i) {
    const Rgb p = standard_palette[static_cast<std::size_t>(i)];
    const int d = (p.red - c.red) * (p.red - c.red) + (p.green - c.green) * (p.green - c.green) +
                  (p.blue - c.blue) * (p.blue - c.blue);
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

// Every pixel of the picture a square of `scale` x `scale` image pixels of its
// own colour, the picture at (x0, y0), black around it, and no colour but the 16.
TEST(TerminalPixelPicture, SixelPictureIsWholePixelsOfThePaletteCentred) {
  struct Case {
    const char* what;
    int left, top, cell_width, cell_height;
    int scale, x0, y0;
  };
  const Case cases[] = {
      {"9 x 19 cells (xterm's 720 x 570)", 0, 0, 9, 19, 1, 40, 45},
      {"20 x 32 cells, centred in 100 x 40", 10, 5, 20, 32, 2, 200 + 160, 160 - 4},  // clear of the cut band
      {"8 x 16 cells", 0, 0, 8, 16, 1, 0, 0},
  };
  testing::NullHost quiet;
  Screen screen(quiet);
  screen.enter_graphics_mode();
  for (int colour = 0; colour < 16; ++colour) {  // every colour, in stripes, and single pixels
    screen.set_foreground(colour);
    screen.draw_box(colour * 20, 100, colour * 20 + 10, 300);
  }
  screen.set_foreground(14);
  screen.plot_point(639, 479);
  screen.plot_point(0, 0);
  char term[] = "TERM=xterm";
  char* environment[] = {term, nullptr};
  TermInfoHandle info(
      term_info_for_pixels(chafa_term_db_detect(chafa_term_db_get_default(), environment), PixelProtocol::sixels));
  for (const Case& c : cases) {
    ASSERT_EQ(pixel_scale(c.cell_width, c.cell_height), c.scale) << c.what;
    const std::string printed =
        pixel_picture(screen, PixelProtocol::sixels, info.get(), PixelArea{c.left, c.top, c.cell_width, c.cell_height});
    const std::size_t q = printed.find('q');
    ASSERT_NE(q, std::string::npos) << c.what;
    const SixelImage image = decode_sixels(std::string_view(printed).substr(q + 1));
    ASSERT_EQ(image.width, c.x0 + Screen::width * c.scale) << c.what << ": nothing right of the picture";
    ASSERT_LE(image.height, (c.top + 30) * c.cell_height) << c.what;
    std::set<int> used;
    for (const auto& [index, colour] : image.colours) used.insert(palette_index_of(colour));
    EXPECT_LE(image.colours.size(), 16u) << c.what << ": colours made up by scaling";
    int wrong = 0;
    for (int y = 0; y < image.height && wrong < 5; ++y) {
      for (int x = 0; x < image.width && wrong < 5; ++x) {
        const int px = (x - c.x0) / c.scale, py = (y - c.y0) / c.scale;
        const bool inside = x >= c.x0 && y >= c.y0 && px < Screen::width && py < Screen::height;
        const int wanted = inside ? screen.pixel(px, py) : 0;
        const int register_ = image.at(x, y);
        const int got = register_ < 0 ? -1 : palette_index_of(image.colours.at(register_));
        if (got != wanted) {
          ADD_FAILURE() << c.what << ": image pixel (" << x << ", " << y << ") is colour " << got << ", not " << wanted;
          ++wrong;
        }
      }
    }
  }
}

}  // namespace
}  // namespace qn
