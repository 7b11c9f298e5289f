#include <iostream>
#include <string>
#include <vector>

#include "design/calculation_stages.h"
#include "design/dos_path.h"
#include "design/potentiometer_table.h"
#include "screen/format_single.h"
#include "screen/program_end.h"

namespace qn {
namespace {

constexpr const char* table_dos_path = "C:\\KALDORIN\\POTARRAY.DAT";
constexpr int notice_width = 64;

// A message cut at blanks into rows of at most `width` columns.
std::vector<std::string> wrap(const std::string& message, int width) {
  std::vector<std::string> rows;
  std::string row;
  std::size_t start = 0;
  while (start < message.size()) {
    std::size_t end = message.find(' ', start);
    if (end == std::string::npos) end = message.size();
    const std::string word = message.substr(start, end - start);
    if (!row.empty() && static_cast<int>(row.size() + 1 + word.size()) > width) {
      rows.push_back(row);
      row.clear();
    }
    row += (row.empty() ? "" : " ") + word;
    start = end + 1;
  }
  if (!row.empty()) rows.push_back(row);
  return rows;
}

// Laid out like the program's other notice: the message from row 11, the
// prompt at row 13, column 18; each message row centred.
void show_table_notice(Screen& screen, const std::string& message) {
  screen.set_color(15, 1);
  screen.clear_screen();
  screen.beep();
  int row = 11;
  for (const std::string& text : wrap(message, notice_width)) {
    if (row > 12) break;  // our messages take two rows at most; row 13 is the prompt's
    screen.set_cursor(row++, (Screen::columns - static_cast<int>(text.size())) / 2 + 1);
    screen.print_text(text, true);
  }
  screen.set_cursor(13, 18);
  screen.line_input("Press <ENTER> to return to the MAIN MENU.");
}

std::string describe(const TableSearch& search, float r2_exact) {
  const std::string table = table_dos_path;
  if (search.outcome == TableSearch::Outcome::unreadable) return table + " cannot be read: " + search.problem + ".";
  if (search.records == 0) return table + " is empty: it holds no potentiometer values.";
  return table + " holds no potentiometer value above R2 =" + format_single(r2_exact) + " ohms.";
}

// DOS stops the program here; we stop it cleanly, so the terminal comes back.
[[noreturn]] void stop_path_not_found(DesignContext& context, const DosFileLocation& location) {
  Screen& screen = context.screen;
  if (screen.cursor_column() != 1) screen.print_text("", true);
  screen.print_text("Path not found", true);
  const std::string directory = location.missing_directory.empty() ? table_dos_path : location.missing_directory;
  std::cerr << "quarnelis: Path not found: " << directory << " (no such directory under "
            << context.drive_c.string() << ")\n";
  throw ProgramEnd{exit_status::path_not_found};
}

}  // namespace

void find_potentiometer(DesignContext& context) {
  DesignRecord& record = context.record;
  const DosFileLocation location = locate_dos_file(context.drive_c, table_dos_path);
  if (location.status == DosFileLocation::Status::missing_directory ||
      location.status == DosFileLocation::Status::invalid_path) {
    stop_path_not_found(context, location);
  }
  const bool create = location.status == DosFileLocation::Status::missing_file;
  const TableSearch search = search_potentiometer_table(location.host_path, create, record.r2_exact);
  if (search.outcome == TableSearch::Outcome::found) {
    record.r2_chosen = search.value;
    return;
  }
  show_table_notice(context.screen, describe(search, record.r2_exact));
  // Nothing to draw without a value: the schematic and parts list skip, and the menu comes back.
  record.menu_return = "TRUE";
}

}  // namespace qn
