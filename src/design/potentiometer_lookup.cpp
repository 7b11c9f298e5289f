/*
 * Finds the potentiometer table on the host, searches it for a value above R2 and puts any failure
 * into words. look_up_potentiometer runs the steps in order: the place, the trouble with the
 * place, then the search, whose own trouble is the final result. A trouble with the place ends the
 * lookup before the table is searched. The message is built separately, from the trouble and the
 * place that the lookup returned.
 */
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
      // If the locator names no directory, the whole DOS path stands in, so the message still has
      // a path to show.
      place.missing_directory =
          location.missing_directory.empty() ? potentiometer_table_dos_path : location.missing_directory;
      break;
  }
  return place;
}

PotentiometerTrouble place_trouble(const PotentiometerTablePlace& place, MissingTable missing) {
  switch (place.status) {
    case PotentiometerTablePlace::Status::found: break;
    case PotentiometerTablePlace::Status::missing_file:
      // Under MissingTable::create a missing file counts as no trouble, and the search is then
      // told to create it.
      if (missing == MissingTable::refuse) return PotentiometerTrouble::missing_table;
      break;
    case PotentiometerTablePlace::Status::path_not_found: return PotentiometerTrouble::path_not_found;
  }
  return PotentiometerTrouble::none;
}

PotentiometerTrouble search_trouble(const TableSearch& search) {
  switch (search.outcome) {
    case TableSearch::Outcome::found: return PotentiometerTrouble::none;
    case TableSearch::Outcome::unreadable: return PotentiometerTrouble::unreadable;
    case TableSearch::Outcome::no_value: break;
  }
  // Both cases end without a value; the record count separates a table with nothing in it from one
  // whose values are all too low.
  return search.records == 0 ? PotentiometerTrouble::empty : PotentiometerTrouble::no_value_above_r2;
}

PotentiometerLookup look_up_potentiometer(const std::filesystem::path& drive_c, float r2_exact, MissingTable missing,
                                          const BetweenBlocks& between_blocks) {
  PotentiometerLookup lookup;
  lookup.place = locate_potentiometer_table(drive_c);
  lookup.trouble = place_trouble(lookup.place, missing);
  // The search member keeps its defaults here, so callers must look at the trouble before they use
  // it.
  if (lookup.trouble != PotentiometerTrouble::none) return lookup;
  // A missing file gets this far only under MissingTable::create, because refuse has already
  // returned above; no second test of the argument is needed.
  const bool create = lookup.place.status == PotentiometerTablePlace::Status::missing_file;
  lookup.search = search_potentiometer_table(lookup.place.path, create, r2_exact, between_blocks);
  lookup.trouble = search_trouble(lookup.search);
  return lookup;
}

std::string potentiometer_trouble_message(PotentiometerTrouble trouble, const std::filesystem::path& drive_c,
                                          const PotentiometerTablePlace& place, std::string_view detail) {
  const std::string named = "the potentiometer table " + place.path.string();
  const std::string make = "quarnelis table write VALUES.txt makes one";
  switch (trouble) {
    case PotentiometerTrouble::none: break;
    case PotentiometerTrouble::path_not_found:
      // Names the DOS directory, not the host path that the other messages show.
      return "Path not found: " + place.missing_directory + " (no such directory under " + drive_c.string() +
             "; quarnelis table write VALUES.txt makes it with a table)";
    case PotentiometerTrouble::missing_table: return named + " is missing (" + make + ")";
    case PotentiometerTrouble::unreadable: return named + " cannot be read: " + std::string(detail);
    case PotentiometerTrouble::empty: return named + " is empty: it holds no values (" + make + ")";
    case PotentiometerTrouble::no_value_above_r2:
      return named + " holds no value above R2 = " + std::string(detail) + " ohms (see quarnelis table show; " + make +
             ")";
  }
  // Reached for none, which gives an empty message.
  return {};
}

}  // namespace qn
