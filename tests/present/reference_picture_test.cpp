#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/screen_picture.h"
#include "result_picture_fixture.h"

namespace qn::testing {
namespace {

namespace fs = std::filesystem;

const fs::path reference_dir = fs::path(QN_SOURCE_DIR) / "tests" / "present" / "reference";
const fs::path actual_dir = fs::path(QN_BINARY_DIR) / "present-reference";

class ReferencePicture : public ::testing::TestWithParam<Design> {};

// The whole result picture as it stands while the parts list waits for Enter,
// pixel for pixel against the one a person looked at and accepted.
TEST_P(ReferencePicture, MatchesTheAcceptedPicture) {
  const Design& design = GetParam();
  Stage stage(design.record, "{Enter}");
  const Waiting waiting = run_result_picture(stage, design.adjustable);
  ASSERT_FALSE(waiting.pixels.empty()) << "the parts list never waited";
  const Picture actual{Screen::width, Screen::height, waiting.pixels};

  const std::string name(design.name);
  const fs::path reference = reference_dir / (name + ".png");
  const fs::path actual_path = actual_dir / (name + "-ACTUAL.png");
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
      const int x = static_cast<int>(first % static_cast<std::size_t>(Screen::width));
      const int y = static_cast<int>(first / static_cast<std::size_t>(Screen::width));
      problem = std::to_string(differing) + " pixels differ from " + reference.string() + ", the first at (" +
                std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  if (problem.empty()) {
    fs::remove(actual_path);
    return;
  }
  fs::create_directories(actual_dir);
  write_palette_png(actual, actual_path);
  ADD_FAILURE() << problem << ".\nThe picture drawn now is " << actual_path.string()
                << "; tests/present/reference/README.md says how to look at it and accept it.";
}

INSTANTIATE_TEST_SUITE_P(SixPictures, ReferencePicture, ::testing::ValuesIn(six_designs()),
                         [](const auto& design) {
                           std::string name(design.param.name);
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace qn::testing
