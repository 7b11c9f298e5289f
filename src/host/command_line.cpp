/*
 * Turns the program's arguments and its environment into either options for the interactive
 * program or a command to run with its own arguments. The arguments are first split by
 * read_options; a word among them selects the command branch, which checks the name and passes on
 * what it may, while without one the options are worked through in the order given. Key files are
 * read during that pass, and the script is parsed after it. The place of drive C: is settled last,
 * from --drive-c or else from the environment. Bad input comes back as a Failure with the usage
 * exit status.
 */
#include "host/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/bounded_read.h"
#include "base/expected.h"
#include "base/file_descriptor.h"
#include "base/option_reader.h"
#include "screen/key_script.h"
#include "screen/program_end.h"

namespace qn {
namespace {

// A variable set to an empty string counts as unset, so default_drive_c goes on to the next one
// instead of building a path from nothing.
std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

// What keeps a file from being a key file: only a regular file or a pipe
// has an end to read to; a device such as /dev/zero never ends.
std::string key_file_kind_problem(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return "it is a directory";
  if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode)) return "it is not a regular file or a pipe";
  // Only a regular file's st_size tells its length, so a pipe is left to the bounded read. A file
  // of exactly 1048576 bytes passes; one byte more is refused as larger than 1024 KiB.
  if (S_ISREG(status.st_mode) && static_cast<unsigned long long>(status.st_size) > key_file_limit) {
    return "it is larger than " + std::to_string(key_file_limit / 1024) + " KiB";
  }
  // An empty string means no problem; both checks in read_key_file test for it.
  return {};
}

// The key file's keys, or why it cannot be read (a usage error).
Expected<std::string> read_key_file(const std::string& path) {
  const auto refuse = [&](const std::string& why) {
    return Failure{exit_status::usage, "cannot read the key file " + path + ": " + why};
  };
  // Looked at before it is opened: opening a device can have effects of its own.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return refuse(std::strerror(errno));
  if (std::string problem = key_file_kind_problem(status); !problem.empty()) return refuse(problem);
  // Opening a pipe waits here until something opens it for writing. O_NOCTTY keeps a terminal
  // swapped in since the check from becoming the controlling one, and O_CLOEXEC keeps the
  // descriptor out of programs executed later.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return refuse(std::strerror(errno));
  // The file opened may not be the one looked at, if it was swapped meanwhile.
  if (::fstat(file.get(), &status) != 0) return refuse(std::strerror(errno));
  if (std::string problem = key_file_kind_problem(status); !problem.empty()) return refuse(problem);

  // A pipe (or a file that grows) is read no further than one block past the limit.
  BoundedRead read = read_bounded(file.get(), key_file_limit);
  if (read.error != 0) return refuse(std::strerror(read.error));
  if (read.too_large) return refuse("it is larger than " + std::to_string(key_file_limit / 1024) + " KiB");
  return std::move(read.content);
}

}  // namespace

Environment Environment::from_process() {
  // The values fill the fields by position, so their order must stay that of the struct: drive_c,
  // xdg_data_home, home.
  return Environment{variable("QUARNELIS_DRIVE_C"), variable("XDG_DATA_HOME"), variable("HOME")};
}

// The first variable present wins. QUARNELIS_DRIVE_C is taken as the directory itself, while the
// other two get a fixed tail: HOME=/home/u alone gives /home/u/.local/share/quarnelis/drive_c.
// Whether the directory exists is not checked.
std::optional<std::filesystem::path> default_drive_c(const Environment& environment) {
  if (environment.drive_c) return std::filesystem::path(*environment.drive_c);
  if (environment.xdg_data_home) return std::filesystem::path(*environment.xdg_data_home) / "quarnelis" / "drive_c";
  if (environment.home) return std::filesystem::path(*environment.home) / ".local" / "share" / "quarnelis" / "drive_c";
  return std::nullopt;
}

Expected<CommandLine> parse_command_line(const std::vector<std::string>& arguments, const Environment& environment) {
  Options options;
  // Both stay optional until the loop is done: script tells a second key option from the first,
  // and drive_c tells whether the environment is needed.
  std::optional<std::string> script;
  std::optional<std::filesystem::path> drive_c;
  const auto failure = [](std::string message) { return Failure{exit_status::usage, std::move(message)}; };

  OptionGrammar grammar;
  grammar.valued = {"--display", "--keys", "--keys-file", "--snapshots", "--drive-c"};
  grammar.flags = {"--version"};
  grammar.help_hint = "see --help";
  grammar.repeats = true;
  grammar.double_dash_ends_options = false;
  grammar.stops_at_first_word = true;
  const Expected<ReadOptions> read = read_options(arguments, grammar);
  if (!read) return failure(read.failure().message);
  const ReadOptions& given = *read;

  if (!given.words.empty()) {
    const std::string& command = given.words.front();
    if (command != "design" && command != "table" && command != "sweep") {
      return failure("unknown command '" + command + "': use design, table or sweep (see --help)");
    }
    CommandRun run{command, {}};
    // --version is refused here too, as it is among the given options; --help is not, being
    // reported apart in given.help.
    for (const auto& [name, value] : given.given) {
      if (name != "--drive-c") {
        return failure(name + " is not an option of quarnelis " + command + " (see --help)");
      }
    }
    // Taken as if given after the name: the command refuses what it would refuse there.
    if (given.help) run.arguments.emplace_back("--help");
    // Joined with = into one argument, so that the value stays with its name. For "--help
    // --drive-c /d table show" the command table gets --help, --drive-c=/d and show, the global
    // options first.
    if (const auto place = given.value("--drive-c")) run.arguments.push_back("--drive-c=" + *place);
    run.arguments.insert(run.arguments.end(), given.rest.begin(), given.rest.end());
    return CommandLine{std::nullopt, std::move(run)};
  }

  options.show_help = given.help;
  // Options are taken in the order given, so a repeated --display, --snapshots or --drive-c
  // replaces the earlier one. The value is looked at only for names listed in grammar.valued;
  // --version has none.
  for (const auto& [name, value] : given.given) {
    if (name == "--version") {
      options.show_version = true;
    } else if (name == "--display") {
      if (*value == "terminal") {
        options.display = Display::terminal;
      } else if (*value == "window") {
        options.display = Display::window;
      } else if (*value == "headless") {
        options.display = Display::headless;
      } else {
        return failure("unknown display '" + *value + "': use terminal, window or headless");
      }
    } else if (name == "--keys" || name == "--keys-file") {
      // The optional is set even when the script is empty, so a second key option is refused
      // whichever of the two it is.
      if (script) return failure("give one key script: --keys or --keys-file, once");
      if (name == "--keys") {
        script = *value;
      } else {
        // The file is read at once, so a pipe is consumed and a bad file is reported even when
        // --help or --version is also given.
        Expected<std::string> keys = read_key_file(*value);
        if (!keys) return failure(keys.failure().message);
        script = std::move(keys).value();
      }
    } else if (name == "--snapshots") {
      if (value->empty()) return failure("--snapshots needs a directory");
      options.snapshots = std::filesystem::path(*value);
    } else if (name == "--drive-c") {
      if (value->empty()) return failure("--drive-c needs a directory");
      drive_c = std::filesystem::path(*value);
    }
  }
  // Returned before the script is parsed and drive C: is looked up, so help and version work with
  // no HOME set; drive_c stays empty in these options.
  if (options.show_help || options.show_version) return CommandLine{options, std::nullopt};

  if (script) {
    auto parsed = parse_key_script(*script);
    if (const auto* error = std::get_if<KeyScriptError>(&parsed)) return failure(error->message);
    options.keys = std::move(std::get<std::vector<Key>>(parsed));
    // Kept apart from the keys themselves, since a script can be given and still yield none, for
    // example one made only of line breaks.
    options.keys_given = true;
  }
  // A headless run has no keyboard, so its keys can come only from a script.
  if (options.display == Display::headless && !options.keys_given) {
    return failure("--display headless needs a key script (--keys or --keys-file)");
  }
  if (!drive_c) drive_c = default_drive_c(environment);
  if (!drive_c)
    return failure("cannot tell where drive C: is: set HOME, XDG_DATA_HOME or QUARNELIS_DRIVE_C, or give --drive-c");
  options.drive_c = *drive_c;
  return CommandLine{options, std::nullopt};
}

// The text is built at run time to show the drive C: directory the environment leads to; a
// --drive-c on the same command line is not seen here. The limit of 1024 KiB, the exit statuses
// and the order of the drive C: variables are written out by hand, so a change to key_file_limit,
// exit_status or default_drive_c must be repeated in them.
std::string help_text(const Environment& environment) {
  const std::optional<std::filesystem::path> drive_c = default_drive_c(environment);
  std::string text =
      "Usage: quarnelis [--display terminal|window|headless] [--snapshots DIR]\n"
      "                 [--keys TEXT | --keys-file FILE] [--drive-c DIR]\n"
      "       quarnelis design positive|negative|adjustable --vout V --iload A\n"
      "                 [options]\n"
      "       quarnelis table show|write [options]\n"
      "       quarnelis sweep positive|negative|adjustable --vout LIST --iload LIST\n"
      "                 [options]\n"
      "\n"
      "Designs the regulator stage of a linear DC power supply: a fixed positive\n"
      "(78xx), fixed negative (79xx) or adjustable (LM317) regulator with its parts,\n"
      "schematic and parts list.\n"
      "\n"
      "Options:\n"
      "  --display NAME    terminal (the default), window, or headless (no display:\n"
      "                    the screens exist only in memory and in snapshots)\n"
      "  --keys TEXT       a key script, typed ahead before the keyboard: each\n"
      "                    character types itself; {Enter} {Esc} {Tab} {Backspace}\n"
      "                    {Del} {Ins} {Home} {End} {PgUp} {PgDn} {Up} {Down} {Left}\n"
      "                    {Right} {Ctrl-Left} {Ctrl-Right} {Ctrl-Home} {Ctrl-End}\n"
      "                    {Ctrl-PgUp} {Ctrl-PgDn} {F1}..{F12} {Ctrl-A}..{Ctrl-Z}\n"
      "                    {Ctrl-\\} {Ctrl-]} {Ctrl-^} {Ctrl-_} {Ctrl-Break} name\n"
      "                    keys, {#N} is character code N, {{ is a brace; line\n"
      "                    breaks in the script are skipped\n"
      "  --keys-file FILE  the key script read from FILE: a regular file or a pipe\n"
      "                    of at most 1024 KiB\n"
      "  --snapshots DIR   write DIR/0001.json, DIR/0001.png, ... at every entry\n"
      "                    and at the end\n"
      "  --drive-c DIR     the directory that stands for drive C:; the\n"
      "                    potentiometer table C:\\KALDORIN\\POTARRAY.DAT is\n"
      "                    DIR/KALDORIN/POTARRAY.DAT\n"
      "  --help            this text\n"
      "  --version         the version\n"
      "\n"
      "Commands (each has its own --help):\n"
      "  design            designs a stage from the command line and checks it:\n"
      "                    parts list, input limits, headroom, ripple, currents,\n"
      "                    heat, ratings; text or JSON\n"
      "  table             shows the potentiometer table and what makes it unfit,\n"
      "                    or writes one from a list of values\n"
      "  sweep             designs and checks every combination of lists of\n"
      "                    voltages and currents: CSV or JSON lines, and a map\n"
      "\n"
      "Environment:\n"
      "  QUARNELIS_GRAPHICS  pixels or symbols: how the terminal display shows the\n"
      "                      result pictures (sixel, kitty or iTerm2 images, or\n"
      "                      characters); by default images where the terminal\n"
      "                      has them, outside tmux and screen\n"
      "  QUARNELIS_DRIVE_C   the directory for drive C: when --drive-c is not given\n"
      "\n"
      "Drive C: in use now: ";
  // Without a directory the text says so instead of failing, so help can still be shown.
  text += drive_c ? drive_c->string() : std::string("(unknown: HOME is not set)");
  text +=
      "\n  (--drive-c, else $QUARNELIS_DRIVE_C, else $XDG_DATA_HOME/quarnelis/drive_c,\n"
      "   else ~/.local/share/quarnelis/drive_c)\n"
      "\n"
      "Exit status:\n"
      "  0    selection 4 (Quit) at the main menu\n"
      "  1    Path not found: the directory of the potentiometer table is missing\n"
      "  2    a bad command line, key script, key file, snapshot directory or display\n"
      "  3    a headless run's key script ran out while an entry waited for a key\n"
      "  4    a snapshot could not be written while running\n"
      "  8    the output of --help or --version could not be written\n"
      "  70   the run was stopped by a failure of the program itself (no memory\n"
      "       left, a display that failed); the message says what\n"
      "  129  SIGHUP: the terminal hung up\n"
      "  130  Ctrl-C or Ctrl-Break while an entry waited, or during the table search\n"
      "  143  SIGTERM\n";
  return text;
}

}  // namespace qn
