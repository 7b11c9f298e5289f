/*
 * Maps a DOS path on drive C: to a host path by splitting it into components and walking them one
 * directory at a time, starting from the host directory that stands for the drive. Each lookup
 * starts from the directory the previous one found, in its real host spelling. The walk stops at
 * the first directory that is absent, while a missing last component still yields a path where the
 * file can be created.
 */
#include "design/dos_path.h"

#include <algorithm>
#include <system_error>

#include "base/ascii_case.h"

namespace qn {
namespace fs = std::filesystem;

namespace {

bool is_plain_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // A "/" or a NUL would reach past the component on the host.
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool is_existing_directory(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

}  // namespace

std::optional<std::vector<std::string>> dos_path_components(std::string_view dos_path) {
  // "C:\" alone passes this test, but its empty remainder is refused as a name in the loop. A
  // returned vector therefore holds at least one component, which locate_dos_file needs for its
  // back() call.
  if (dos_path.size() < 3 || to_upper(dos_path.substr(0, 3)) != "C:\\") return std::nullopt;
  std::vector<std::string> components;
  std::string_view rest = dos_path.substr(3);
  for (;;) {
    const std::size_t end = rest.find('\\');
    const std::string_view name = rest.substr(0, end);
    if (!is_plain_name(name)) return std::nullopt;  // an empty name too: C:\A\\B, or a trailing backslash
    components.emplace_back(name);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return components;
}

std::optional<fs::path> find_entry_ignoring_case(const fs::path& directory, std::string_view name,
                                                 bool directories_only) {
  const auto acceptable = [directories_only](const fs::path& candidate) {
    if (directories_only) return is_existing_directory(candidate);
    std::error_code error;
    // The link itself is examined, not its target, so a dangling symbolic link still counts as an
    // entry that occupies the name.
    return fs::symlink_status(candidate, error).type() != fs::file_type::not_found;
  };
  const fs::path exact = directory / std::string(name);
  if (acceptable(exact)) return exact;

  // A directory that cannot be listed still yields its exact names above.
  std::error_code error;
  fs::directory_iterator entries(directory, error);
  if (error) return std::nullopt;
  const std::string wanted = to_upper(name);
  std::optional<fs::path> best;
  // If stepping to the next entry fails, the listing ends there and the best match so far is
  // returned.
  for (fs::directory_iterator end; entries != end; entries.increment(error)) {
    if (error) break;
    const fs::path candidate = entries->path();
    const std::string candidate_name = candidate.filename().string();
    if (to_upper(candidate_name) != wanted || !acceptable(candidate)) continue;
    // Listing order is unspecified, so the lowest name is kept to make the result repeatable: for
    // "readme.txt", README.TXT beats Readme.txt because "E" sorts before "e".
    if (!best || candidate_name < best->filename().string()) best = candidate;
  }
  return best;
}

DosFileLocation locate_dos_file(const fs::path& drive_c, std::string_view dos_path) {
  DosFileLocation location;
  const auto components = dos_path_components(dos_path);
  if (!components) return location;

  std::string dos_directory = "C:";
  fs::path directory = drive_c;
  if (!is_existing_directory(directory)) {
    location.status = DosFileLocation::Status::missing_directory;
    location.missing_directory = "C:\\";
    return location;
  }
  for (std::size_t i = 0; i + 1 < components->size(); ++i) {
    dos_directory += "\\" + (*components)[i];
    const auto found = find_entry_ignoring_case(directory, (*components)[i], true);
    if (!found) {
      location.status = DosFileLocation::Status::missing_directory;
      location.missing_directory = dos_directory;
      return location;
    }
    directory = *found;
  }

  const std::string& file_name = components->back();
  if (const auto found = find_entry_ignoring_case(directory, file_name, false)) {
    location.status = DosFileLocation::Status::existing;
    location.host_path = *found;
  } else {
    location.status = DosFileLocation::Status::missing_file;
    location.host_path = directory / to_upper(file_name);
  }
  return location;
}

}  // namespace qn
