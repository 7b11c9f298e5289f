#include "host/png_image_data.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace qn {
namespace {

// What PNG's image data must inflate to: each row led by filter type 0.
std::vector<std::uint8_t> filtered_rows(const Picture& picture) {
  std::vector<std::uint8_t> rows;
  for (int y = 0; y < picture.height; ++y) {
    rows.push_back(0);
    const auto* row = picture.indices.data() + static_cast<std::ptrdiff_t>(y) * picture.width;
    rows.insert(rows.end(), row, row + picture.width);
  }
  return rows;
}

Picture picture_of_size(int width, int height, bool noisy) {
  Picture picture{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
  std::mt19937 random(12345);
  for (std::size_t i = 0; i < picture.indices.size(); ++i) {
    // Noise does not compress; bands of colour compress a hundredfold.
    picture.indices[i] = static_cast<std::uint8_t>(noisy ? random() % 16 : (i / 997) % 16);
  }
  return picture;
}

TEST(PngImageData, InflatesToEveryRowWithItsFilterByte) {
  struct Case {
    const char* what;
    int width;
    int height;
    bool noisy;
    bool shrinks_twentyfold;
  };
  const Case cases[] = {
      {"one pixel", 1, 1, false, false},
      {"a screen", 640, 480, false, true},
      {"rows that leave a short last batch", 641, 77, false, true},
      {"rows wider than the staging buffer", 40000, 3, false, true},
      {"noise, larger than the first output buffer", 400, 300, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Picture picture = picture_of_size(c.width, c.height, c.noisy);
    const ImageData data = deflate_image_rows(picture.view());
    const std::vector<std::uint8_t>& stream = data.stream;
    const std::vector<std::uint8_t> expected = filtered_rows(picture);
    std::uint8_t every_bit = 0;
    for (std::uint8_t index : picture.indices) every_bit |= index;
    EXPECT_EQ(data.index_bits, every_bit);

    // zlib checks the header and the Adler-32 trailer as it inflates.
    std::vector<std::uint8_t> inflated(expected.size() + 1);
    uLongf size = static_cast<uLongf>(inflated.size());
    ASSERT_EQ(uncompress(inflated.data(), &size, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
    inflated.resize(size);
    EXPECT_TRUE(inflated == expected);
    if (c.shrinks_twentyfold) {
      EXPECT_LT(stream.size() * 20, expected.size()) << stream.size();
    }
  }
}

// One stray bit anywhere, even in a row's last pixel, shows in the bits taken on the way.
TEST(PngImageData, IndexBitsShowEveryPixel) {
  for (std::size_t at :
       {std::size_t{0}, std::size_t{31}, std::size_t{32}, std::size_t{639}, std::size_t{640 * 480 - 1}}) {
    SCOPED_TRACE(at);
    Picture picture{640, 480, std::vector<std::uint8_t>(640 * 480, 3)};
    picture.indices[at] = 0x43;
    EXPECT_EQ(deflate_image_rows(picture.view()).index_bits, 0x43);
  }
}

TEST(PngImageData, RefusesAPictureWithoutItsPixels) {
  const std::vector<std::uint8_t> three(3, 1);
  // 2 GiB of pixels, reserved and never touched: the size is refused before any is read.
  constexpr std::size_t huge = std::size_t{1} << 31;
  void* reserved = ::mmap(nullptr, huge, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(reserved, MAP_FAILED);
  const std::span<const std::uint8_t> huge_pixels(static_cast<const std::uint8_t*>(reserved), huge);
  const PictureView cases[] = {{0, 0, {}}, {2, 2, three}, {-1, 3, three}, {3, 0, {}}, {1 << 16, 1 << 15, huge_pixels}};
  for (const PictureView& picture : cases) {
    SCOPED_TRACE(std::to_string(picture.width) + " x " + std::to_string(picture.height));
    EXPECT_THROW(deflate_image_rows(picture), std::invalid_argument);
  }
  ::munmap(reserved, huge);
}

}  // namespace
}  // namespace qn
