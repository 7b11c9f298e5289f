#include "design/potentiometer_lookup.h"

#include "design/dos_path.h"

namespace qn {

PotentiometerTablePlace locate_potentiometer_table(const std::filesystem::path& drive_c) {
  const DosFileLocation location = locate_dos_file(drive_c, potentiometer_table_dos_path);
  PotentiometerTablePlace place;
  place.path = location.host_path;
  switch (location.status) {
    case DosFileLocation::Status::existing: place.status = PotentiometerTablePlace::Status::found; break;
    case DosFileLocation::Status::missing_file: place.status = PotentiometerTablePlace::Status::missing_file; break;
    case DosFileLocation::Status::missing_directory:
    case DosFileLocation::Status::invalid_path:
      place.status = PotentiometerTablePlace::Status::path_not_found;
      place.missing_directory =
          location.missing_directory.empty() ? potentiometer_table_dos_path : location.missing_directory;
      break;
  }
  return place;
}

PotentiometerLookup look_up_potentiometer(const std::filesystem::path& drive_c, float r2_exact,
                                          const BetweenBlocks& between_blocks) {
  PotentiometerLookup lookup;
  lookup.place = locate_potentiometer_table(drive_c);
  if (lookup.place.status == PotentiometerTablePlace::Status::path_not_found) return lookup;
  const bool create = lookup.place.status == PotentiometerTablePlace::Status::missing_file;
  lookup.search = search_potentiometer_table(lookup.place.path, create, r2_exact, between_blocks);
  return lookup;
}

}  // namespace qn
