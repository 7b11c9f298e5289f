#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/run_executable.h"
#include "support/temporary_directory.h"

namespace qn::testing {

// The whole bytes of a file, as a string.
inline std::string file_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The check of a JSON report with this id (a failure, and null, when there is none).
inline const nlohmann::json& check_of(const nlohmann::json& report, const std::string& id) {
  for (const nlohmann::json& check : report["checks"]) {
    if (check["id"] == id) return check;
  }
  static const nlohmann::json missing;
  ADD_FAILURE() << "no check " << id;
  return missing;
}

// `quarnelis design` run as a shell user runs it, with a drive C: of its own
// that holds the standard table, and no colour.
class DesignCommandRun : public ::testing::Test {
 protected:
  DesignCommandRun() { std::filesystem::copy_file(QN_TABLE_FILE, drive.directory() / "POTARRAY.DAT"); }

  RunResult design(std::vector<std::string> arguments, std::map<std::string, std::string> environment = {}) {
    arguments.insert(arguments.begin(), "design");
    environment.emplace("QUARNELIS_DRIVE_C", drive.path().string());
    environment.emplace("NO_COLOR", "");
    return run_executable(QN_EXECUTABLE, arguments, environment);
  }

  // The JSON report of a run, after checking its status.
  nlohmann::json design_json(std::vector<std::string> arguments, int expected_status = 0) {
    arguments.insert(arguments.end(), {"--format", "json"});
    const auto result = design(arguments);
    EXPECT_EQ(result.status, expected_status) << result.err;
    return nlohmann::json::parse(result.out);
  }

  TemporaryDirectory drive;
};

}  // namespace qn::testing
