#include "host/window/window_scaling.h"

#include <algorithm>
#include <cstddef>

namespace qn {
namespace {

constexpr int band_height = 16;

// The picture pixel under the centre of placed pixel `at`, along one axis.
int source_of(int at, int start, int length, int size) {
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
  const int scale = std::min(area_width / picture_width, area_height / picture_height);
  if (scale >= 1) {
    width = picture_width * scale;
    height = picture_height * scale;
  } else if (static_cast<long long>(area_width) * picture_height <=
             static_cast<long long>(area_height) * picture_width) {
    width = area_width;
    height = std::max(1, static_cast<int>(static_cast<long long>(picture_height) * area_width / picture_width));
  } else {
    height = area_height;
    width = std::max(1, static_cast<int>(static_cast<long long>(picture_width) * area_height / picture_height));
  }
  return Area{(area_width - width) / 2, (area_height - height) / 2, width, height};
}

Area placed_part(const Area& part, int picture_width, int picture_height, const Area& placed) {
  const int left = to_placed(part.x, picture_width, placed.x, placed.width);
  const int top = to_placed(part.y, picture_height, placed.y, placed.height);
  const int right = to_placed(part.x + part.width, picture_width, placed.x, placed.width);
  const int bottom = to_placed(part.y + part.height, picture_height, placed.y, placed.height);
  return Area{left, top, right - left, bottom - top};
}

std::vector<Area> changed_areas(const Picture& before, const Picture& after) {
  if (before.width != after.width || before.height != after.height || before.indices.size() != after.indices.size()) {
    return {Area{0, 0, after.width, after.height}};
  }
  std::vector<Area> areas;
  for (int band = 0; band < after.height; band += band_height) {
    const int rows = std::min(band_height, after.height - band);
    int left = after.width;
    int right = 0;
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
    if (left < right) areas.push_back(Area{left, band, right - left, rows});
  }
  return areas;
}

void draw_scaled(const Picture& picture, const Area& part, const Area& placed,
                 const std::array<std::uint32_t, 16>& colours, std::uint32_t* pixels, int pitch) {
  if (placed.width <= 0 || placed.height <= 0) return;
  const Area target = placed_part(part, picture.width, picture.height, placed);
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
