#pragma once
#include <filesystem>
#include <string>

#include "design/potentiometer_table.h"

namespace qn {

inline constexpr const char* potentiometer_table_dos_path = "C:\\KALDORIN\\POTARRAY.DAT";

// Where the potentiometer table lies on this machine, through drive C:.
struct PotentiometerTablePlace {
  enum class Status {
    found,           // path names what is there
    missing_file,    // the directory is there; path is the file to create
    path_not_found,  // missing_directory names the DOS directory that is not there
  };
  Status status = Status::path_not_found;
  std::filesystem::path path;
  std::string missing_directory;  // e.g. "C:\KALDORIN"
};

PotentiometerTablePlace locate_potentiometer_table(const std::filesystem::path& drive_c);

}  // namespace qn
