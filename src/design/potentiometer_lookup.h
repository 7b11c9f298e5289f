#pragma once
#include <filesystem>
#include <string>
#include <string_view>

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

// What keeps a design from its potentiometer value.
enum class PotentiometerTrouble {
  none,               // a value above R2 was found (or, for a place, the table is there)
  path_not_found,     // drive C: has no KALDORIN directory: place.missing_directory names it
  missing_table,      // the directory is there but the table is not, and it is not to be created
  unreadable,         // search.problem says why
  empty,              // the table holds no records
  no_value_above_r2,  // every record lies at or below R2
};

// What to do when the directory is there but not the table: the program
// creates it empty, as it opens it; the commands never create or change it.
enum class MissingTable { create, refuse };

// The trouble of a place: none, path_not_found, or missing_table (a missing
// table to be created is no trouble).
PotentiometerTrouble place_trouble(const PotentiometerTablePlace& place, MissingTable missing);

// The trouble of a search: none, unreadable, empty or no_value_above_r2.
PotentiometerTrouble search_trouble(const TableSearch& search);

// The adjustable design's search of the table in drive C: for the first value
// above r2_exact. `between_blocks` runs before every block read of a long search.
struct PotentiometerLookup {
  PotentiometerTablePlace place;
  TableSearch search;  // not searched when the place has a trouble
  PotentiometerTrouble trouble = PotentiometerTrouble::none;
};

PotentiometerLookup look_up_potentiometer(const std::filesystem::path& drive_c, float r2_exact, MissingTable missing,
                                          const BetweenBlocks& between_blocks = {});

// The one line that tells of a trouble, as the commands give it and as the
// program gives it when it ends on path_not_found: `drive_c` is where the
// directory was looked for, place.path the table's file on this machine, and
// `detail` search.problem for unreadable, R2 as printed for no_value_above_r2.
std::string potentiometer_trouble_message(PotentiometerTrouble trouble, const std::filesystem::path& drive_c,
                                          const PotentiometerTablePlace& place, std::string_view detail = {});

}  // namespace qn
