#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/screen_picture.h"
#include "result_picture_fixture.h"
#include "support/reference_picture.h"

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

  EXPECT_TRUE(matches_reference(actual, reference_dir / (std::string(design.name) + ".png"), actual_dir))
      << "\ntests/present/reference/README.md says how to look at it and accept it.";
}

INSTANTIATE_TEST_SUITE_P(SixPictures, ReferencePicture, ::testing::ValuesIn(six_designs()), [](const auto& design) {
  std::string name(design.param.name);
  for (char& ch : name) {
    if (ch == '-') ch = '_';
  }
  return name;
});

}  // namespace
}  // namespace qn::testing
