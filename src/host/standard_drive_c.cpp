/*
 * Finds the potentiometer table that comes with the program and gives a new user a drive C:
 * holding a copy of it. The program's path leads to the table, and the table to the new drive; a
 * step that fails yields nothing instead of throwing.
 */
#include "host/standard_drive_c.h"

#include <unistd.h>

#include <system_error>

namespace qn {

namespace fs = std::filesystem;

std::optional<fs::path> standard_table_beside(const fs::path& program) {
  const fs::path directory = program.parent_path();
  for (const fs::path& candidate :
       {directory.parent_path() / "share" / "quarnelis" / "POTARRAY.DAT", directory / "data" / "POTARRAY.DAT"}) {
    std::error_code failure;
    if (fs::is_regular_file(candidate, failure)) return candidate;
  }
  return std::nullopt;
}

std::optional<fs::path> running_program() {
  std::error_code failure;
  fs::path self = fs::read_symlink("/proc/self/exe", failure);
  if (failure) return std::nullopt;
  return self;
}

std::optional<std::string> make_default_drive_c(const fs::path& drive_c, const std::optional<fs::path>& table) {
  std::error_code failure;
  // exists() runs before `failure` is read: a drive whose presence cannot be determined is left
  // alone.
  if (!table || fs::exists(drive_c, failure) || failure) return std::nullopt;
  const fs::path directory = drive_c / "KALDORIN";
  if (!fs::create_directories(directory, failure) || failure) return std::nullopt;
  // Copied under a name of its own and renamed into place, so a reader never
  // finds half a table.
  const fs::path partial = directory / (".POTARRAY.DAT." + std::to_string(::getpid()));
  // The process number keeps two programs starting together off each other's partial file;
  // overwriting deals with one left behind under the same number.
  if (!fs::copy_file(*table, partial, fs::copy_options::overwrite_existing, failure) || failure) {
    fs::remove(partial, failure);
    return std::nullopt;
  }
  fs::rename(partial, directory / "POTARRAY.DAT", failure);
  if (failure) {
    fs::remove(partial, failure);
    return std::nullopt;
  }
  return "made drive C: at " + drive_c.string() +
         " with the standard potentiometer table (quarnelis table write replaces it)";
}

}  // namespace qn
