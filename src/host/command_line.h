#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/expected.h"
#include "screen/key.h"

namespace qn {

enum class Display { terminal, window, headless };

struct Options {
  Display display = Display::terminal;
  std::vector<Key> keys;
  bool keys_given = false;
  std::optional<std::filesystem::path> snapshots;
  std::filesystem::path drive_c;
  bool show_help = false;
  bool show_version = false;
};

// The largest key file read; anything longer is refused before it can eat the memory.
inline constexpr std::size_t key_file_limit = 1024 * 1024;

struct Environment {
  std::optional<std::string> drive_c;        // QUARNELIS_DRIVE_C
  std::optional<std::string> xdg_data_home;  // XDG_DATA_HOME
  std::optional<std::string> home;           // HOME
  static Environment from_process();
};

// `quarnelis design ...`, `table ...` or `sweep ...`: the command's name and
// its arguments, the global options given before the name among them.
struct CommandRun {
  std::string name;
  std::vector<std::string> arguments;
};

// Either options for the interactive program or a command to run: one of the two.
struct CommandLine {
  std::optional<Options> options;
  std::optional<CommandRun> command;
};

// The global options may come before a command's name as well as after it:
// `--drive-c` and `--help` go on to the command, and an option only the
// interactive program has (--display, --keys, ...) is refused there.
// A bad command line fails as a usage error, with one line.
Expected<CommandLine> parse_command_line(const std::vector<std::string>& arguments, const Environment& environment);

// Where drive C: lies when --drive-c is not given.
std::optional<std::filesystem::path> default_drive_c(const Environment& environment);

std::string help_text(const Environment& environment);

}  // namespace qn
