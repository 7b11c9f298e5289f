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

// The adjustable design's search of the table in drive C: for the first value
// above r2_exact. A missing table is created empty first, as the program opens
// it. `between_blocks` runs before every block read of a long search.
struct PotentiometerLookup {
  PotentiometerTablePlace place;
  TableSearch search;  // not searched when the place is path_not_found
};

PotentiometerLookup look_up_potentiometer(const std::filesystem::path& drive_c, float r2_exact,
                                          const BetweenBlocks& between_blocks = {});

}  // namespace qn
