// The search of the potentiometer table through drive C:, and every way the
// table can fail to give a value: each ends in a notice and the way back to
// the menu, never in a hang; only a missing directory stops the program.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "design/dos_path.h"
#include "design/potentiometer_table.h"
#include "screen/program_end.h"
#include "shell/calculation_stages.h"
#include "support/fake_host.h"
#include "support/screen_rows.h"
#include "support/table_bytes.h"
#include "support/temporary_directory.h"
#include "support/waiting_screens.h"

namespace qn {
namespace {

namespace fs = std::filesystem;

// Lays out a small drive C: in a temporary directory, puts a potentiometer table there and lets
// find_potentiometer search it for a given R2. The Search fixture ties record, scripted host,
// screen and context together: a case prepares the files first, then calls run(), then reads the
// chosen value, the progress and the first screen that waited for a key. A missing directory or a
// typed Break leaves by a thrown ProgramEnd instead, so those cases catch it and check its status.
// The Break case builds its own parts because it needs a special host.
constexpr std::size_t mib = 1024 * 1024;

// Stores the value as eight bytes, lowest byte first, at offset index * 8, whatever the byte order
// of the machine. For 100.0 the bits are 0x4059000000000000, so the record becomes 00 00 00 00 00
// 00 59 40.
void put_record(std::vector<unsigned char>& bytes, std::size_t index, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  // The second condition limits a record that runs over the end of the buffer to the bytes that
  // fit: record 1 in a 12-byte buffer would set bytes 8 to 11 only.
  for (std::size_t i = 0; i < 8 && index * 8 + i < bytes.size(); ++i) {
    bytes[index * 8 + i] = static_cast<unsigned char>(bits >> (8 * i));
  }
}
using testing::FakeHost;
using testing::table_bytes;
using testing::TemporaryDirectory;
using testing::WaitingScreen;
using DriveC = TemporaryDirectory;  // the drive C: a case makes for itself

// Reads through the stream buffer, so blanks and newlines among the bytes are kept. A file that
// cannot be opened gives an empty vector, the same as an empty file.
std::vector<unsigned char> file_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes the first vector by value, so the caller's table stays as it was. Used to put a record cut
// short behind whole ones.
std::vector<unsigned char> concat(std::vector<unsigned char> a, const std::vector<unsigned char>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One search with all it needs. The members are built in the order they are declared, so host must
// stand before screen, and screen and record before context. The context works on this record,
// which is why r2_exact can still be set in the constructor body and the result can be read from
// record afterwards.
struct Search {
  explicit Search(const fs::path& drive_c, float r2_exact) : context{screen, record, drive_c} {
    record.r2_exact = r2_exact;
    // Must be set before run(), or the screen of the first wait is lost.
    testing::keep_waiting_screens(host, waits);
  }
  // When the search throws ProgramEnd the assignment does not happen and progress keeps its
  // starting value.
  void run() { progress = find_potentiometer(context); }
  // A notice is told by an entry having waited for a key, not by its text. Check this before
  // notice(), since front() on an empty vector is undefined.
  bool notice_shown() const { return !waits.empty(); }
  // What the screen showed when the notice's entry waited.
  const WaitingScreen& notice() const { return waits.front(); }

  DesignRecord record;
  // A single Enter: enough to leave one notice, and left over when no notice is shown.
  FakeHost host{"{Enter}"};
  Screen screen{host};
  DesignContext context;
  std::vector<WaitingScreen> waits;
  DesignProgress progress = DesignProgress::going_on;
};

// Below zero, so that even a record read as 0 counts as above R2; the cases with an empty or cut
// table depend on this.
constexpr float r2_below_reference = -9.599991f;  // what 1.2 V gives

// The comparison is strict and made after rounding to single precision: 720.00001 becomes 720 and
// is passed over for an R2 of 720, while 800 stops the search. With 2000, 1000, 5000 the first
// record already stops it, although 1000 lies closer.
TEST(FindPotentiometer, TakesTheFirstRecordInFileOrderAboveR2) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<unsigned char> table;
    float r2_exact;
    float r2_chosen;
  };
  // The last two cases end at a record that is not fully there. Missing bytes read as 0, so an
  // empty table gives 0, which is above -9.599991. Seven bytes of ff with a zero on top form a
  // tiny positive double, which becomes 0 in single precision.
  const Case cases[] = {
      {"the next value up", table_bytes({500, 1000, 5000}), 720, 1000},
      {"a value equal to R2 does not stop", table_bytes({240, 300}), 240, 300},
      {"file order, not the smallest above", table_bytes({2000, 1000, 5000}), 720, 2000},
      {"equal values skipped, also once rounded", table_bytes({720, 720, 720.00001, 800}), 720, 800},
      {"R2 of 0: the first value above 0", table_bytes({0.001, 10}), 0, 0.001f},
      {"the value rounded to single precision", table_bytes({1000.0000001}), 720, 1000},
      {"a record that is no number after the one taken is not met", table_bytes({1000, nan}), 720, 1000},
      {"negative R2: the first value stops", table_bytes({500, 1000}), r2_below_reference, 500},
      {"negative R2, empty table: the record past the end reads 0", {}, r2_below_reference, 0},
      {"negative R2: a record cut short is padded with zeros, not refused",
       {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
       r2_below_reference,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryDirectory drive;
    const fs::path file = drive.write_bytes(c.table);
    Search search(drive.path(), c.r2_exact);
    search.run();
    EXPECT_EQ(search.record.r2_chosen, c.r2_chosen);
    EXPECT_FALSE(search.notice_shown());
    EXPECT_EQ(search.progress, DesignProgress::going_on);
    EXPECT_EQ(file_bytes(file), c.table);  // read only
  }
}

// Each file holds one value above 720, so whichever file is read gives a result, and the value
// tells which one it was. Where two names compete, the inexact one holds 3000 and the exact one
// 1000.
TEST(FindPotentiometer, MatchesDosNamesWithoutRegardToCaseAndPrefersAnExactMatch) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, double>> files;  // directory/file, the one record
    float r2_chosen;
  };
  const Case cases[] = {
      {"lower case", {{"kaldorin/potarray.dat", 1000}}, 1000},
      {"mixed case", {{"Kaldorin/PotArray.Dat", 2000}}, 2000},
      {"exact directory wins", {{"kaldorin/POTARRAY.DAT", 3000}, {"KALDORIN/POTARRAY.DAT", 1000}}, 1000},
      {"exact file wins", {{"KALDORIN/potarray.dat", 3000}, {"KALDORIN/POTARRAY.DAT", 1000}}, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryDirectory drive;
    for (const auto& [name, value] : c.files) {
      // Splits "kaldorin/potarray.dat" into the directory and the file name, so that both are
      // created in exactly the case written in the table.
      const fs::path relative(name);
      drive.write_bytes(table_bytes({value}), relative.parent_path().string(), relative.filename().string());
    }
    Search search(drive.path(), 720);
    search.run();
    EXPECT_EQ(search.record.r2_chosen, c.r2_chosen);
  }
}

// The new file holds no record, so the search reads 0 past its end. That is above the negative R2
// and is taken without a notice; it is not above 720, which gives the notice. The chosen value is
// 0 either way.
TEST(FindPotentiometer, AMissingTableIsCreatedEmptyWithTheUpperCaseName) {
  struct Case {
    float r2_exact;
    bool notice;
  };
  for (const Case c : {Case{r2_below_reference, false}, Case{720, true}}) {
    SCOPED_TRACE(c.r2_exact);
    TemporaryDirectory drive;
    drive.directory("kaldorin");
    // The umask belongs to the whole process, so it is put back right after the search. 0644
    // without the bits of 027 leaves 0640; a different umask would make the permission check below
    // depend on the user's settings.
    const mode_t old_mask = ::umask(027);
    Search search(drive.path(), c.r2_exact);
    search.run();
    ::umask(old_mask);

    const fs::path created = drive.path() / "kaldorin" / "POTARRAY.DAT";
    // Stops the test here when nothing was created, since file_size would throw for a missing
    // file.
    ASSERT_TRUE(fs::is_regular_file(created));
    EXPECT_EQ(fs::file_size(created), 0u);
    struct stat status {};
    ASSERT_EQ(::stat(created.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);  // 0644 less the umask
    // The one entry must be the new table: no helper file and no second spelling of the name may
    // remain.
    EXPECT_EQ(std::distance(fs::directory_iterator(drive.path() / "kaldorin"), fs::directory_iterator()), 1);
    EXPECT_EQ(search.notice_shown(), c.notice);
    EXPECT_EQ(search.record.r2_chosen, 0.0f);
  }
}

struct Problem {
  const char* what;
  std::function<bool(const DriveC&)> make;  // false: this case cannot be made here
  float r2_exact;
  const char* message;  // both rows of the message, joined by a blank
};

// Undoes the wrapping and centring of the message, so that a case can give it as one string. A
// blank row is skipped and adds no joining blank.
std::string message_rows(const WaitingScreen& notice) {
  std::string joined;
  for (int row = 11; row <= 12; ++row) {
    // Screen rows count from 1, the vector from 0: row 11 is text[10].
    const std::string& text = notice.text[static_cast<std::size_t>(row - 1)];
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    if (!joined.empty()) joined += ' ';
    // The length runs from the first to the last character that is not blank: a text in positions
    // 29 to 49 gives 49 - 29 + 1 = 21 characters.
    joined += text.substr(first, text.find_last_not_of(' ') - first + 1);
  }
  return joined;
}

// Each case spoils the table in its own way, and the same checks then hold for the whole list.
// Only the message differs, which tells an unreadable table from a readable one without a fitting
// value.
TEST(FindPotentiometer, ATableThatGivesNoValueEndsInTheNoticeAndTheWayBack) {
  // The lambdas use the comma operator to do the work and then return true. The FIFO and /dev/zero
  // would make a plain read wait for a writer or go on without end, so they must be refused by
  // file type.
  const Problem problems[] = {
      {"empty file", [](const DriveC& d) { return d.write_bytes({}), true; }, 720,
       "C:\\KALDORIN\\POTARRAY.DAT is empty: it holds no potentiometer values."},
      {"nothing above R2",
       [](const DriveC& d) {
         return d.write_bytes(table_bytes({100, 200})), true;
       },
       720, "C:\\KALDORIN\\POTARRAY.DAT holds no potentiometer value above R2 = 720 ohms."},
      {"R2 of 0 with only a record cut short, read as 0",
       [](const DriveC& d) {
         // The three bytes padded with zeros are a tiny double that rounds to 0, and 0 is not
         // above an R2 of 0.
         return d.write_bytes({1, 2, 3}), true;
       },
       0, "C:\\KALDORIN\\POTARRAY.DAT holds no potentiometer value above R2 = 0 ohms."},
      {"a record that is no number before the value",
       [](const DriveC& d) {
         // 100 is passed over first, then the infinity is refused as record 2, counted from 1; the
         // 5000 behind it is not reached.
         return d.write_bytes(table_bytes({100, std::numeric_limits<double>::infinity(), 5000})), true;
       },
       720, "C:\\KALDORIN\\POTARRAY.DAT cannot be read: record 2 is not a finite number (inf)."},
      {"a record of 0, R2 below 0",
       [](const DriveC& d) {
         // A whole record of 0 is refused, although 0 is above this R2. Only the zero read past
         // the end of the table is accepted as a value.
         return d.write_bytes(table_bytes({0, 500})), true;
       },
       r2_below_reference, "C:\\KALDORIN\\POTARRAY.DAT cannot be read: record 1 is not above 0 ohms (0)."},
      {"a record partly past the end",
       [](const DriveC& d) {
         // Twelve bytes: 500 is too small, and the four bytes left over are padded to a value near
         // 0. The table therefore counts as read, without a value above 720.
         return d.write_bytes(concat(table_bytes({500}), {1, 2, 3, 4})), true;
       },
       720, "C:\\KALDORIN\\POTARRAY.DAT holds no potentiometer value above R2 = 720 ohms."},
      {"a directory", [](const DriveC& d) { return fs::create_directories(d.directory() / "POTARRAY.DAT"), true; }, 720,
       "C:\\KALDORIN\\POTARRAY.DAT cannot be read: it is a directory."},
      {"a FIFO", [](const DriveC& d) { return ::mkfifo((d.directory() / "POTARRAY.DAT").c_str(), 0644) == 0; }, 720,
       "C:\\KALDORIN\\POTARRAY.DAT cannot be read: it is not a regular file."},
      {"a device that never ends",
       [](const DriveC& d) { return fs::create_symlink("/dev/zero", d.directory() / "PotArray.dat"), true; },
       r2_below_reference, "C:\\KALDORIN\\POTARRAY.DAT cannot be read: it is not a regular file."},
      {"a link to nowhere",
       [](const DriveC& d) { return fs::create_symlink(d.path() / "gone", d.directory() / "POTARRAY.DAT"), true; }, 720,
       "C:\\KALDORIN\\POTARRAY.DAT cannot be read: No such file or directory."},
      {"no read permission",
       [](const DriveC& d) {
         if (::geteuid() == 0) return false;  // root reads anything
         const fs::path file = d.write_bytes(table_bytes({1000}));
         fs::permissions(file, fs::perms::owner_write);
         return true;
       },
       720, "C:\\KALDORIN\\POTARRAY.DAT cannot be read: Permission denied."},
  };
  for (const Problem& problem : problems) {
    SCOPED_TRACE(problem.what);
    TemporaryDirectory drive;
    if (!problem.make(drive)) continue;
    Search search(drive.path(), problem.r2_exact);
    search.run();
    ASSERT_TRUE(search.notice_shown());
    EXPECT_EQ(message_rows(search.notice()), problem.message);
    // Every such notice says how a table is made.
    EXPECT_EQ(search.notice().text[14],
              std::string(14, ' ') + "Make a table with: quarnelis table write VALUES.txt" + std::string(15, ' '));
    EXPECT_EQ(search.notice().text[12],
              std::string(17, ' ') + "Press <ENTER> to return to the MAIN MENU." + std::string(22, ' '));
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(search.notice().colours[static_cast<std::size_t>(row - 1)], std::string(80, 'w')) << "row " << row;
    }
    EXPECT_EQ(search.notice().cursor_row, 13);
    // The prompt has 17 blanks and 41 characters before the cursor, so the entry waits in column
    // 59.
    EXPECT_EQ(search.notice().cursor_column, 59);
    EXPECT_EQ(search.host.bells, 1);
    EXPECT_TRUE(search.host.keys.empty());  // the Enter was read: the notice waited for it
    EXPECT_EQ(search.record.r2_chosen, 0.0f);
    EXPECT_EQ(search.progress, DesignProgress::menu_return);  // the schematic and the parts list skip
  }
}

// When the free columns are odd, the extra one goes to the right: 80 - 53 = 27 splits into 13 and
// 14, and 80 - 21 = 59 into 29 and 30.
TEST(FindPotentiometer, TheNoticeCentresEachRowOfItsMessage) {
  TemporaryDirectory drive;
  drive.write_bytes(table_bytes({100, 200}));
  Search search(drive.path(), 6864);
  search.run();
  ASSERT_TRUE(search.notice_shown());
  const std::string first = "C:\\KALDORIN\\POTARRAY.DAT holds no potentiometer value";  // 53 columns
  const std::string second = "above R2 = 6864 ohms.";                                   // 21 columns
  EXPECT_EQ(search.notice().text[10], std::string(13, ' ') + first + std::string(14, ' '));
  EXPECT_EQ(search.notice().text[11], std::string(29, ' ') + second + std::string(30, ' '));
}

// A missing table is created, but a missing directory is not: the search throws ProgramEnd, prints
// a short line on the screen and carries the longer text in the exception. A plain file named
// KALDORIN counts as no directory.
TEST(FindPotentiometer, AMissingDirectoryStopsWithPathNotFound) {
  struct Case {
    const char* what;
    std::function<void(const DriveC&)> make;
    fs::path drive_c_below;  // drive C: is this directory under the temporary one
    const char* directory;
  };
  const Case cases[] = {
      {"no KALDORIN", [](const DriveC&) {}, "", "C:\\KALDORIN"},
      {"KALDORIN is a file", [](const DriveC& d) { std::ofstream(d.path() / "KALDORIN") << "x"; }, "", "C:\\KALDORIN"},
      {"no drive C: at all", [](const DriveC&) {}, "absent", "C:\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryDirectory drive;
    c.make(drive);
    // Joining an empty path adds a trailing separator. The expected message is built from this
    // same path, so it holds the separator too.
    const fs::path drive_c = drive.path() / c.drive_c_below;
    Search search(drive_c, 720);
    search.screen.set_color(15, 1);
    search.screen.set_cursor(12, 32);
    // Leaves the cursor on row 13, where the error line is expected below.
    search.screen.print_text("COMPUTING VALUES", true);
    // The values left in status and error if nothing is thrown; the empty error then fails the
    // comparison with the expected message.
    int status = -1;
    std::string error;
    try {
      search.run();
    } catch (const ProgramEnd& end) {
      status = end.status;
      error = end.message;
    }
    EXPECT_EQ(status, exit_status::path_not_found);
    EXPECT_EQ(error, "Path not found: " + std::string(c.directory) + " (no such directory under " + drive_c.string() +
                         "; quarnelis table write VALUES.txt makes it with a table)");
    EXPECT_EQ(testing::row_text(search.screen, 13), "Path not found" + std::string(66, ' '));
    EXPECT_EQ(testing::row_colours(search.screen, 13).substr(0, 14), std::string(14, 'w'));
    EXPECT_FALSE(search.notice_shown());
    EXPECT_FALSE(fs::exists(drive.path() / "KALDORIN" / "POTARRAY.DAT"));
  }
}

// A host at which Break is typed while the table is searched.
class BreakDuringSearch : public testing::FakeHost {
 public:
  using FakeHost::FakeHost;
  // Says no at the first look and yes at the second, so the Break falls in the middle of the
  // search and not before its start.
  bool break_typed_meanwhile() override { return ++looks == 2; }
  int looks = 0;
};

// No record is above 720, so nothing but the Break can end the search early; ignored, it would
// lead to the notice.
TEST(FindPotentiometer, BreakTypedDuringTheSearchStopsTheProgramAsAtAnEntry) {
  testing::TemporaryDirectory drive;
  std::vector<unsigned char> bytes(2 * mib);
  // 2 MiB hold 262144 records of 100. The table must be long enough for the search to look for a
  // Break twice.
  for (std::size_t i = 0; i < bytes.size() / 8; ++i) put_record(bytes, i, 100.0);
  drive.write_bytes(bytes);
  // Three keys typed ahead. They must be thrown away by the Break, not read as answers, which the
  // count of 3 discarded keys confirms.
  BreakDuringSearch host("{Enter}4{Enter}");
  Screen screen(host);
  DesignRecord record;
  record.r2_exact = 720;
  DesignContext context{screen, record, drive.path()};
  // Marks the place where *Break* must appear: column 10 is position 9 of the row's text.
  screen.set_cursor(5, 10);
  try {
    find_potentiometer(context);
    ADD_FAILURE() << "the search went on";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, exit_status::break_key);
  }
  // Exactly two looks: after the yes the search must not ask again.
  EXPECT_EQ(host.looks, 2);
  EXPECT_EQ(testing::row_text(screen, 5).substr(9, 7), "*Break*");
  EXPECT_TRUE(host.keys.empty());
  EXPECT_EQ(host.discarded, 3);
}

}  // namespace
}  // namespace qn
