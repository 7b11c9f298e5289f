// The whole program in-process on the headless host, typing the input: each
// byte below 0xE0 is the key of that character code (13 is Enter, 3 is
// Ctrl-C), the bytes from 0xE0 are the extended keys, so the line editor, the
// menus and every design are reached. Beyond not crashing it asserts that the
// run ends only as documented (Quit 0, keys run out 3, Break 130) and that the
// cursor and colours stay within the screen.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "fuzz_check.h"
#include "host/headless/headless_host.h"
#include "present/design_context.h"
#include "screen/program_end.h"
#include "shell/run_program.h"

namespace {

namespace fs = std::filesystem;

// A drive C: holding a short potentiometer table, made for one run and
// removed after it (libFuzzer may end the process without running destructors).
class DriveC {
 public:
  DriveC() : path_(fs::temp_directory_path() / ("quarnelis-fuzz-" + std::to_string(::getpid()))) {
    fs::create_directories(path_ / "KALDORIN");
    std::ofstream table(path_ / "KALDORIN" / "POTARRAY.DAT", std::ios::binary);
    for (const double ohms : {100.0, 220.0, 470.0, 1000.0, 2200.0, 4700.0, 10000.0, 22000.0, 47000.0, 1e5, 1e6}) {
      table.write(reinterpret_cast<const char*>(&ohms), sizeof ohms);
    }
  }
  ~DriveC() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  DriveC(const DriveC&) = delete;
  DriveC& operator=(const DriveC&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

constexpr std::array extended = {
    qn::ExtendedKey::up,        qn::ExtendedKey::down,     qn::ExtendedKey::left,      qn::ExtendedKey::right,
    qn::ExtendedKey::home,      qn::ExtendedKey::end,      qn::ExtendedKey::page_up,   qn::ExtendedKey::page_down,
    qn::ExtendedKey::insert,    qn::ExtendedKey::del,      qn::ExtendedKey::ctrl_left, qn::ExtendedKey::ctrl_right,
    qn::ExtendedKey::ctrl_home, qn::ExtendedKey::ctrl_end, qn::ExtendedKey::f1,        qn::ExtendedKey::ctrl_break,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<qn::Key> keys;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t byte = data[i];
    keys.push_back(byte < 0xE0 ? qn::Key::character(byte)
                               : qn::Key::special(extended[(byte - 0xE0) % extended.size()]));
  }
  const DriveC drive;
  qn::HeadlessHost host(std::move(keys));
  qn::Screen screen(host);
  qn::DesignRecord record;
  qn::DesignContext context{screen, record, drive.path()};
  int status = -1;
  try {
    qn::run_program(context);
  } catch (const qn::ProgramEnd& end) {
    status = end.status;
  }
  FUZZ_CHECK(
      status == qn::exit_status::ok || status == qn::exit_status::keys_ran_out || status == qn::exit_status::break_key,
      "the run ended with status %d", status);
  FUZZ_CHECK(screen.cursor_row() >= 1 && screen.cursor_row() <= screen.rows() && screen.cursor_column() >= 1 &&
                 screen.cursor_column() <= qn::Screen::columns + 1,
             "the cursor at row %d, column %d", screen.cursor_row(), screen.cursor_column());
  FUZZ_CHECK(
      screen.foreground() >= 0 && screen.foreground() <= 31 && screen.background() >= 0 && screen.background() <= 15,
      "colours %d on %d", screen.foreground(), screen.background());
  return 0;
}
