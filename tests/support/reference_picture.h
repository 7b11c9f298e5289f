#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "host/screen_picture.h"

namespace qn::testing {

// `actual` pixel for pixel against the accepted picture `reference`
// (NAME.png). On a mismatch, or with no reference yet, the picture drawn now
// is written to `actual_dir`/NAME-ACTUAL.png for a person to look at and, if
// it is right, copy over the reference; on a match a stale one is removed.
inline ::testing::AssertionResult matches_reference(const Picture& actual, const std::filesystem::path& reference,
                                                    const std::filesystem::path& actual_dir) {
  namespace fs = std::filesystem;
  const fs::path actual_path = actual_dir / (reference.stem().string() + "-ACTUAL.png");
  std::string problem;
  if (!fs::exists(reference)) {
    problem = "there is no reference " + reference.string();
  } else {
    const Picture expected = read_palette_png(reference);
    if (expected.width != actual.width || expected.height != actual.height) {
      problem = "the reference is " + std::to_string(expected.width) + " x " + std::to_string(expected.height);
    } else if (expected.indices != actual.indices) {
      int differing = 0;
      std::size_t first = 0;
      for (std::size_t i = actual.indices.size(); i-- > 0;) {
        if (expected.indices[i] != actual.indices[i]) {
          ++differing;
          first = i;
        }
      }
      const int x = static_cast<int>(first % static_cast<std::size_t>(actual.width));
      const int y = static_cast<int>(first / static_cast<std::size_t>(actual.width));
      problem = std::to_string(differing) + " pixels differ from " + reference.string() + ", the first at (" +
                std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  if (problem.empty()) {
    fs::remove(actual_path);
    return ::testing::AssertionSuccess();
  }
  fs::create_directories(actual_dir);
  write_palette_png(actual, actual_path);
  return ::testing::AssertionFailure() << problem << ".\nThe picture drawn now is " << actual_path.string();
}

}  // namespace qn::testing
