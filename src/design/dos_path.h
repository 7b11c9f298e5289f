#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qn {

// Where a file of the DOS drive C: lies on this machine. Drive C: is a host
// directory; each DOS path component is matched against what exists there
// without regard to case (an exact match preferred), as DOS names have no case.
struct DosFileLocation {
  enum class Status {
    existing,           // host_path names what is there (a file, or whatever else)
    missing_file,       // the directory exists; host_path is the file to create, upper-case name
    missing_directory,  // missing_directory names the first DOS directory that is not there
    invalid_path,       // not a plain C:\ path: only names, no "." or ".." and no "/"
  };
  Status status = Status::invalid_path;
  std::filesystem::path host_path;
  std::string missing_directory;  // e.g. "C:\KALDORIN"
};

// The components of "C:\DIR\FILE.EXT" (drive letter in either case), or
// nothing when the path is not a plain absolute path on drive C:.
std::optional<std::vector<std::string>> dos_path_components(std::string_view dos_path);

// The entry of `directory` whose name matches `name` regardless of ASCII case;
// an exact match wins, else the first match in name order. With
// `directories_only`, only entries that are directories (symbolic links followed) count.
std::optional<std::filesystem::path> find_entry_ignoring_case(const std::filesystem::path& directory,
                                                              std::string_view name, bool directories_only);

DosFileLocation locate_dos_file(const std::filesystem::path& drive_c, std::string_view dos_path);

}  // namespace qn
