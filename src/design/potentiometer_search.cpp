#include <algorithm>
#include <string>

#include "design/calculation_stages.h"
#include "design/dos_path.h"
#include "design/potentiometer_lookup.h"
#include "design/potentiometer_table.h"
#include "screen/format_single.h"
#include "screen/program_end.h"

namespace qn {
namespace {

constexpr const char* table_dos_path = potentiometer_table_dos_path;

// What went wrong, in two rows: the table and its trouble, then the detail.
struct NoticeMessage {
  std::string first;
  std::string second;
};

void print_centred(Screen& screen, int row, const std::string& text) {
  screen.set_cursor(row, std::max(1, (Screen::columns - static_cast<int>(text.size())) / 2 + 1));
  screen.print_text(text, true);
}

// Laid out like the program's other notice: the message on rows 11 and 12,
// the prompt at row 13, column 18.
void show_table_notice(Screen& screen, const NoticeMessage& message) {
  screen.set_color(15, 1);
  screen.clear_screen();
  screen.beep();
  print_centred(screen, 11, message.first);
  print_centred(screen, 12, message.second);
  screen.set_cursor(13, 18);
  screen.line_input("Press <ENTER> to return to the MAIN MENU.");
}

NoticeMessage describe(const TableSearch& search, float r2_exact) {
  const std::string table = table_dos_path;
  if (search.outcome == TableSearch::Outcome::unreadable) return {table + " cannot be read:", search.problem + "."};
  if (search.records == 0) return {table + " is empty:", "it holds no potentiometer values."};
  return {table + " holds no potentiometer value", "above R2 =" + format_single(r2_exact) + " ohms."};
}

// The program ends here rather than drawing a design without R2, and ends
// cleanly, so the terminal comes back.
[[noreturn]] void stop_path_not_found(DesignContext& context, const PotentiometerTablePlace& place) {
  Screen& screen = context.screen;
  if (screen.cursor_column() != 1) screen.print_text("", true);
  screen.print_text("Path not found", true);
  throw ProgramEnd{exit_status::path_not_found, "Path not found: " + place.missing_directory +
                                                    " (no such directory under " + context.drive_c.string() + ")"};
}

}  // namespace

PotentiometerTablePlace locate_potentiometer_table(const std::filesystem::path& drive_c) {
  const DosFileLocation location = locate_dos_file(drive_c, table_dos_path);
  PotentiometerTablePlace place;
  place.path = location.host_path;
  switch (location.status) {
    case DosFileLocation::Status::existing:
      place.status = PotentiometerTablePlace::Status::found;
      break;
    case DosFileLocation::Status::missing_file:
      place.status = PotentiometerTablePlace::Status::missing_file;
      break;
    case DosFileLocation::Status::missing_directory:
    case DosFileLocation::Status::invalid_path:
      place.status = PotentiometerTablePlace::Status::path_not_found;
      place.missing_directory = location.missing_directory.empty() ? table_dos_path : location.missing_directory;
      break;
  }
  return place;
}

void find_potentiometer(DesignContext& context) {
  DesignRecord& record = context.record;
  const PotentiometerTablePlace place = locate_potentiometer_table(context.drive_c);
  if (place.status == PotentiometerTablePlace::Status::path_not_found) stop_path_not_found(context, place);
  const bool create = place.status == PotentiometerTablePlace::Status::missing_file;
  // A search of a huge table can take long: Break typed meanwhile stops it, as at an entry.
  const TableSearch search = search_potentiometer_table(place.path, create, record.r2_exact,
                                                        [&] { context.screen.check_break(); });
  if (search.outcome == TableSearch::Outcome::found) {
    record.r2_chosen = search.value;
    return;
  }
  show_table_notice(context.screen, describe(search, record.r2_exact));
  // Nothing to draw without a value: the schematic and parts list skip, and the menu comes back.
  record.menu_return = "TRUE";
}

}  // namespace qn
