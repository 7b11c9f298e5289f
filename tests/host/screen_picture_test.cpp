/*
 * Checks the way from an emulated screen to a palette PNG and back. picture_of turns the screen
 * into one colour index per pixel, write_palette_png stores that, and read_palette_png must return
 * the same indices. Graphics mode is compared with the screen's own pixels, text mode with the
 * font's glyphs cell by cell. The remaining tests feed in malformed pictures, paths that cannot be
 * written and damaged files, and expect a std::runtime_error, which on the writing side is mostly
 * also checked for the file's name.
 */
#include "host/screen_picture.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "screen/font.h"
#include "screen/palette.h"
#include "screen/screen.h"
#include "support/fake_host.h"
#include "support/temporary_directory.h"

namespace qn {
namespace {

namespace fs = std::filesystem;

// Members are built in the order they are declared, and two depend on an earlier one: directory
// takes its path from scratch, and screen is built on host. Reordering them would use an object
// before it exists.
class PictureFiles : public ::testing::Test {
 protected:
  static std::vector<unsigned char> bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  testing::TemporaryDirectory scratch;
  const fs::path directory = scratch.path();
  testing::FakeHost host;
  Screen screen{host};
};

// Needs four bytes from `at` on and does not check for them. The bytes 00 00 02 80 give 2 * 256 +
// 128 = 640. Each byte is widened first, because an int shifted left by 24 could run into the sign
// bit.
std::uint32_t big_endian(const std::vector<unsigned char>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

TEST_F(PictureFiles, GraphicsPictureIsTheSurfaceAndSurvivesTheRoundTrip) {
  screen.enter_graphics_mode();
  // Sixteen bars of 40 pixels fill the width of 640, so each palette index occurs in the file.
  // Colour 2, for example, is outlined from x = 80 to 119 and filled from the point (81, 1), just
  // inside the outline.
  for (int colour = 0; colour < 16; ++colour) {
    screen.set_foreground(colour);
    screen.draw_box(colour * 40, 0, colour * 40 + 39, 479);
    screen.paint_region(colour * 40 + 1, 1, colour, colour);
  }
  screen.set_foreground(14);
  screen.draw_circle(320, 240, 20.0f);
  screen.set_cursor(30, 1);
  screen.print_text("Ohm " + std::string(1, static_cast<char>(234)));

  const Picture picture = picture_of(screen);
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 480);
  EXPECT_EQ(picture.indices, screen.pixels());

  const fs::path file = directory / "0001.png";
  write_palette_png(picture, file);

  // The header as written: 640 x 480, bit depth 8, colour type 3 (palette).
  const auto bytes = bytes_of(file);
  // Eight bytes of signature and 25 of header chunk make 33, which covers the fixed offsets read
  // below, up to 25.
  ASSERT_GT(bytes.size(), 33u);
  EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
  EXPECT_EQ(big_endian(bytes, 16), 640u);
  EXPECT_EQ(big_endian(bytes, 20), 480u);
  EXPECT_EQ(bytes[24], 8);
  EXPECT_EQ(bytes[25], 3);

  std::vector<Rgb> palette;
  const Picture back = read_palette_png(file, &palette);
  EXPECT_EQ(back.width, 640);
  EXPECT_EQ(back.height, 480);
  EXPECT_EQ(back.indices, picture.indices);
  // The loop below indexes all sixteen entries, so a shorter palette has to stop the test here.
  ASSERT_EQ(palette.size(), 16u);
  const std::array<std::uint32_t, 16> expected_rgb = {0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa,
                                                      0xaa5500, 0xaaaaaa, 0x555555, 0x5555ff, 0x55ff55, 0x55ffff,
                                                      0xff5555, 0xff55ff, 0xffff55, 0xffffff};
  for (std::size_t i = 0; i < 16; ++i) {
    const std::uint32_t rgb =
        std::uint32_t{palette[i].red} << 16 | std::uint32_t{palette[i].green} << 8 | palette[i].blue;
    EXPECT_EQ(rgb, expected_rgb[i]) << i;
    EXPECT_EQ(standard_palette[i], palette[i]) << i;
  }
}

// What the cell at (row, column) of a text-mode picture must look like.
void expect_cell(const Picture& picture, int row, int column, std::uint8_t code, int foreground, int background) {
  const auto glyph = glyph_rows(code);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int px = (column - 1) * 8 + x;
      const int py = (row - 1) * 16 + y;
      ASSERT_EQ(picture.indices[static_cast<std::size_t>(py * picture.width + px)],
                glyph_pixel(glyph, x, y) ? foreground : background)
          << "row " << row << " column " << column << " at " << x << "," << y;
    }
  }
}

TEST_F(PictureFiles, TextPictureShowsEachCellInItsColours) {
  // Clearing in these colours gives the untouched cells a known look. Cells (1, 1) and (25, 80)
  // must still show 0 on 3 at the end, although the current colour has changed three times since.
  screen.set_color(0, 3);
  screen.clear_screen();
  screen.set_color(14, 9);  // a background of 9 shows as 1
  screen.set_cursor(2, 3);
  screen.print_text("A");
  // 31 is 16 + 15: the 16 asks for blinking, and colour 15 is what the picture must show.
  screen.set_color(31, 4);  // blinking white: shown steady
  screen.set_cursor(12, 80);
  screen.print_text(std::string(1, static_cast<char>(219)));
  screen.set_color(15, 1);
  screen.set_cursor(25, 1);
  screen.print_text("g");

  const Picture picture = picture_of(screen);
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 400);
  ASSERT_EQ(picture.indices.size(), 640u * 400u);
  expect_cell(picture, 2, 3, 'A', 14, 1);
  expect_cell(picture, 12, 80, 219, 15, 4);
  expect_cell(picture, 25, 1, 'g', 15, 1);
  expect_cell(picture, 1, 1, ' ', 0, 3);
  expect_cell(picture, 25, 80, ' ', 0, 3);

  const fs::path file = directory / "text.png";
  write_palette_png(picture, file);
  const Picture back = read_palette_png(file);
  EXPECT_EQ(back.height, 400);
  EXPECT_EQ(back.indices, picture.indices);
}

TEST_F(PictureFiles, MalformedPicturesAreRefused) {
  // Each entry breaks one rule: no pixels, three pixels where 2 x 2 needs four, index 16 just past
  // the last colour, an index far beyond it, and negative sides. In the last, -1 * -1 = 1 matches
  // the single pixel, so comparing the count alone would let it through.
  const Picture cases[] = {
      {0, 0, {}},
      {2, 2, {1, 2, 3}},
      {2, 1, {0, 16}},
      {16, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 200, 10, 11, 12, 13, 14, 15}},  // one colour far out, mid-row
      {-1, -1, {1}},
  };
  for (const Picture& picture : cases) {
    SCOPED_TRACE(picture.width);
    const fs::path file = directory / "bad.png";
    try {
      write_palette_png(picture, file);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find("bad.png"), std::string::npos) << error.what();
    }
  }
}

TEST_F(PictureFiles, WriteFailuresNameThePath) {
  const Picture picture{4, 4, std::vector<std::uint8_t>(16, 7)};
  const fs::path missing = directory / "no such directory" / "0001.png";
  try {
    write_palette_png(picture, missing);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(missing.string()), std::string::npos) << error.what();
  }
  // Too large for one chunk: refused by the compressor before a pixel is read, named like the rest.
  constexpr std::size_t huge = std::size_t{1} << 31;
  // Reserves address space without using memory for it. The sides multiply to 65536 * 32768 =
  // 2^31, exactly the span's length, so the picture is consistent and only its size can be the
  // reason for refusal.
  void* reserved = ::mmap(nullptr, huge, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(reserved, MAP_FAILED);
  const fs::path too_large = directory / "too_large.png";
  try {
    write_palette_png(PictureView{1 << 16, 1 << 15, {static_cast<const std::uint8_t*>(reserved), huge}}, too_large);
    // The compressor refuses such a size with std::invalid_argument, which is not a
    // std::runtime_error, so the writer has to pass it on as one that carries the path.
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(too_large.string()), std::string::npos) << error.what();
  }
  ::munmap(reserved, huge);
  // Neither a picture nor a temporary may remain after the two failures.
  EXPECT_TRUE(fs::is_empty(directory));
  if (fs::exists("/dev/full")) {
    // The device takes the open but refuses every byte.
    EXPECT_THROW(write_palette_png(Picture{640, 480, std::vector<std::uint8_t>(640 * 480, 1)}, "/dev/full"),
                 std::runtime_error);
  }
}

TEST_F(PictureFiles, ReadingRefusesWhatIsNotAWholePalettePng) {
  const fs::path good = directory / "good.png";
  write_palette_png(Picture{64, 64, std::vector<std::uint8_t>(64 * 64, 9)}, good);
  const auto bytes = bytes_of(good);

  // The unnamed stream closes at the end of its statement, so the file is complete before its path
  // is returned.
  const auto write_bytes = [&](const char* name, const std::vector<unsigned char>& content) {
    const fs::path path = directory / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    return path;
  };
  // The first path is never created. The 20-byte file ends after the width, in the middle of the
  // header chunk, while the truncated one keeps half of all the bytes.
  const std::vector<fs::path> bad = {
      directory / "missing.png",
      write_bytes("empty.png", {}),
      write_bytes("text.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '\n'}),
      write_bytes("truncated.png", std::vector<unsigned char>(
                                       bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2))),
      write_bytes("header_only.png", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 20)),
  };
  for (const fs::path& path : bad) {
    SCOPED_TRACE(path.filename().string());
    EXPECT_THROW(read_palette_png(path), std::runtime_error);
  }
  // The undamaged file still reads back, so the refusals above come from the damage and not from a
  // reader that turns everything down.
  EXPECT_EQ(read_palette_png(good).indices, std::vector<std::uint8_t>(64 * 64, 9));
}

}  // namespace
}  // namespace qn
