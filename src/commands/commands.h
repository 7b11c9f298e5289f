#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qn {

// `quarnelis design ...` and `quarnelis table ...`: the arguments after the
// command's name, and where drive C: lies when --drive-c is not given.
// Each returns the exit status; messages go to standard error.
int run_design_command(const std::vector<std::string>& arguments,
                       const std::optional<std::filesystem::path>& default_drive_c);
int run_table_command(const std::vector<std::string>& arguments,
                      const std::optional<std::filesystem::path>& default_drive_c);
// `quarnelis sweep ...`: many designs in one run, a line each.
int run_sweep_command(const std::vector<std::string>& arguments,
                      const std::optional<std::filesystem::path>& default_drive_c);

}  // namespace qn
