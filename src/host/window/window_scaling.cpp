/*
 * Places a picture in the window, finds what differs between two pictures, and draws chosen parts
 * in 32-bit colour. fit_picture sets the placement that placed_part and draw_scaled then work
 * from; changed_areas speaks in picture pixels, and placed_part turns its areas into window
 * pixels. Enlarging copies single picture pixels, while shrinking averages all that a window pixel
 * covers.
 */
#include "host/window/window_scaling.h"

#include <algorithm>
#include <cstddef>

namespace qn {
namespace {

// Changes are gathered in strips of this many picture lines, so two small changes far apart in
// height give two small areas, not one tall one.
constexpr int band_height = 16;

// The picture pixel under the centre of placed pixel `at`, along one axis.
int source_of(int at, int start, int length, int size) {
  // Doubling keeps the half pixel of the centre in whole numbers. For 640 pixels placed 1280 long,
  // offsets 2 and 3 give 3200 / 2560 and 4480 / 2560, both pixel 1.
  return static_cast<int>((2LL * (at - start) + 1) * size / (2LL * length));
}

// Where picture coordinate `at` (0 to `size`) lands in a placement `length` long.
int to_placed(int at, int size, int start, int length) {
  return start + static_cast<int>(static_cast<long long>(at) * length / size);
}

}  // namespace

Area fit_picture(int picture_width, int picture_height, int area_width, int area_height) {
  if (picture_width <= 0 || picture_height <= 0 || area_width <= 0 || area_height <= 0) return {};
  int width = 0;
  int height = 0;
  // Whole division gives 0 when either side does not fit. A 640 by 480 picture in 1300 by 1000
  // gets scale 2, so 1280 by 960 at (10, 20).
  const int scale = std::min(area_width / picture_width, area_height / picture_height);
  if (scale >= 1) {
    width = picture_width * scale;
    height = picture_height * scale;
  } else if (static_cast<long long>(area_width) * picture_height <=
             static_cast<long long>(area_height) * picture_width) {
    // The width is the tighter limit: 640 by 480 in 500 by 450 becomes 500 by 375. The lower bound
    // of 1 keeps a very flat area from rounding the height to nothing.
    width = area_width;
    height = std::max(1, static_cast<int>(static_cast<long long>(picture_height) * area_width / picture_width));
  } else {
    height = area_height;
    width = std::max(1, static_cast<int>(static_cast<long long>(picture_width) * area_height / picture_height));
  }
  return Area{(area_width - width) / 2, (area_height - height) / 2, width, height};
}

// Both edges are converted and the size taken from them, so parts that touch in the picture still
// touch in the window. With 640 shrunk to 500, x 3 to 6 becomes 2 to 4, and a part starting at 6
// starts at 4.
Area placed_part(const Area& part, int picture_width, int picture_height, const Area& placed) {
  const int left = to_placed(part.x, picture_width, placed.x, placed.width);
  const int top = to_placed(part.y, picture_height, placed.y, placed.height);
  const int right = to_placed(part.x + part.width, picture_width, placed.x, placed.width);
  const int bottom = to_placed(part.y + part.height, picture_height, placed.y, placed.height);
  return Area{left, top, right - left, bottom - top};
}

std::vector<Area> changed_areas(const Picture& before, const Picture& after) {
  // Also guards the loops below, which index both pictures by the new one's width.
  if (before.width != after.width || before.height != after.height || before.indices.size() != after.indices.size()) {
    return {Area{0, 0, after.width, after.height}};
  }
  std::vector<Area> areas;
  for (int band = 0; band < after.height; band += band_height) {
    const int rows = std::min(band_height, after.height - band);
    int left = after.width;
    int right = 0;
    // Across a band's rows, left only falls and right, which is exclusive, only grows, so each row
    // is searched only outside the span already found. After differences at 10 and 50 the span is
    // 10 to 51, and the next row is read at 0 to 9 and from its end down to 51.
    for (int y = band; y < band + rows; ++y) {
      const std::size_t start = static_cast<std::size_t>(y) * static_cast<std::size_t>(after.width);
      const auto* old_row = before.indices.data() + start;
      const auto* new_row = after.indices.data() + start;
      for (int x = 0; x < left; ++x) {
        if (old_row[x] != new_row[x]) {
          left = x;
          break;
        }
      }
      for (int x = after.width - 1; x >= std::max(right, left); --x) {
        if (old_row[x] != new_row[x]) {
          right = x + 1;
          break;
        }
      }
    }
    // A band without differences still has left at the full width and right at 0, and adds
    // nothing.
    if (left < right) areas.push_back(Area{left, band, right - left, rows});
  }
  return areas;
}

namespace {

// The picture pixels one placed pixel covers along one axis, each with the
// share of the placed pixel it covers (the shares add up to one).
struct Footprint {
  // shares[i] belongs to picture pixel first + i.
  int first = 0;
  std::vector<double> shares;
};

Footprint footprint_of(int at, int start, int length, int size) {
  const double scale = static_cast<double>(size) / length;
  const double from = (at - start) * scale;
  const double to = from + scale;
  Footprint footprint;
  footprint.first = static_cast<int>(from);
  // The test against size keeps a rounding error at the far edge from reaching past the last
  // pixel.
  for (int p = footprint.first; p < size && p < to; ++p) {
    const double covered = std::min<double>(p + 1, to) - std::max<double>(p, from);
    if (covered > 0) footprint.shares.push_back(covered / scale);
  }
  return footprint;
}

// The mean of the colours under a footprint, channel by channel.
std::uint32_t mean_colour(const Picture& picture, const Footprint& across, const Footprint& down,
                          const std::array<std::uint32_t, 16>& colours) {
  std::array<double, 4> sums{};
  for (std::size_t j = 0; j < down.shares.size(); ++j) {
    const std::uint8_t* row =
        picture.indices.data() + static_cast<std::ptrdiff_t>(down.first + static_cast<int>(j)) * picture.width;
    for (std::size_t i = 0; i < across.shares.size(); ++i) {
      const std::uint32_t colour = colours[row[across.first + static_cast<int>(i)] & 0x0f];
      const double share = across.shares[i] * down.shares[j];
      for (int channel = 0; channel < 4; ++channel)
        sums[static_cast<std::size_t>(channel)] += share * static_cast<double>((colour >> (8 * channel)) & 0xffu);
    }
  }
  std::uint32_t mean = 0;
  for (int channel = 0; channel < 4; ++channel) {
    // Half is added because the cast cuts off the fraction: 127.5 becomes 128. The clamp keeps a
    // sum slightly too large from spilling into the next channel.
    const double value = std::clamp(sums[static_cast<std::size_t>(channel)] + 0.5, 0.0, 255.0);
    mean |= static_cast<std::uint32_t>(value) << (8 * channel);
  }
  return mean;
}

}  // namespace

// `pixels` is the start of the whole canvas, not of the placement, and `pitch` counts pixels, not
// bytes.
void draw_scaled(const Picture& picture, const Area& part, const Area& placed,
                 const std::array<std::uint32_t, 16>& colours, std::uint32_t* pixels, int pitch) {
  if (placed.width <= 0 || placed.height <= 0) return;
  Area target = placed_part(part, picture.width, picture.height, placed);
  if (placed.width < picture.width || placed.height < picture.height) {
    // Shrunk, each window pixel is the mean of the picture pixels it covers,
    // so a wire one pixel wide fades rather than vanishes. A window pixel at
    // the edge of the part covers some of it too: one more on every side.
    const int right = std::min(placed.x + placed.width, target.x + target.width + 1);
    const int bottom = std::min(placed.y + placed.height, target.y + target.height + 1);
    target.x = std::max(placed.x, target.x - 1);
    target.y = std::max(placed.y, target.y - 1);
    target.width = right - target.x;
    target.height = bottom - target.y;
    // The footprints across are the same for every line, so they are made once; the one down is
    // made anew for each line.
    std::vector<Footprint> across;
    across.reserve(static_cast<std::size_t>(target.width));
    for (int x = target.x; x < target.x + target.width; ++x) {
      across.push_back(footprint_of(x, placed.x, placed.width, picture.width));
    }
    for (int y = target.y; y < target.y + target.height; ++y) {
      const Footprint down = footprint_of(y, placed.y, placed.height, picture.height);
      std::uint32_t* line = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
      for (int x = target.x; x < target.x + target.width; ++x) {
        line[x] = mean_colour(picture, across[static_cast<std::size_t>(x - target.x)], down, colours);
      }
    }
    return;
  }
  for (int y = target.y; y < target.y + target.height; ++y) {
    const int source_y = source_of(y, placed.y, placed.height, picture.height);
    const std::uint8_t* source = picture.indices.data() + static_cast<std::ptrdiff_t>(source_y) * picture.width;
    std::uint32_t* line = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int x = target.x; x < target.x + target.width; ++x) {
      const int source_x = source_of(x, placed.x, placed.width, picture.width);
      line[x] = colours[source[source_x] & 0x0f];
    }
  }
}

}  // namespace qn
