/*
 * Implements the table command, which lists and judges the potentiometer table or builds a new one
 * from a list of values. run_table_command settles the options first, so show_table and
 * write_table can count on at most one of --drive-c and --pot-table, and on a default drive when
 * neither is given. Showing goes from finding the file through reading and judge to one text or
 * JSON report. Writing reads and parses the whole list before it touches the target, so a bad list
 * leaves the old table alone. Each path ends in an exit status, with command_error giving the
 * message of a failure.
 */
#include <sys/stat.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "base/atomic_file.h"
#include "base/expected.h"
#include "commands/command_arguments.h"
#include "commands/command_messages.h"
#include "commands/command_status.h"
#include "commands/commands.h"
#include "commands/design_request.h"
#include "commands/design_run.h"
#include "commands/json_numbers.h"
#include "commands/printable_text.h"
#include "commands/standard_output.h"
#include "commands/table_values.h"
#include "design/calculations.h"
#include "design/nearest_single.h"
#include "design/potentiometer_lookup.h"
#include "design/potentiometer_table.h"

namespace qn {
namespace {

// The voltage limits and the 6864 ohms are plain text here, while judge computes the R2 of 37 V
// itself. A change to the LM317 constants therefore needs this text changed by hand; the assertion
// below ties down only the number of values.
constexpr const char* table_help =
    "Usage: quarnelis table show  [--drive-c DIR | --pot-table FILE]\n"
    "                             [--format text|json]\n"
    "       quarnelis table write [--drive-c DIR | --pot-table FILE] VALUES.txt\n"
    "\n"
    "Looks after the potentiometer table C:\\KALDORIN\\POTARRAY.DAT, from which the\n"
    "adjustable design takes the first value above its R2: 8-byte little-endian\n"
    "doubles, ohms, ascending.\n"
    "\n"
    "  show              lists the records and says what makes the table unfit:\n"
    "                    values out of order, values that are not finite or not\n"
    "                    above 0 in single precision, a last record cut short,\n"
    "                    and whether a value lies above 6864 ohms (the largest R2\n"
    "                    that 37 V needs); if none does, the highest voltage that\n"
    "                    still finds one\n"
    "  write VALUES.txt  makes the table from a list: one value in ohms a line,\n"
    "                    k and M allowed (4.7k, 2M), # comments and blank lines;\n"
    "                    the values must be positive, finite in single precision\n"
    "                    and ascending. The new table replaces the old one whole;\n"
    "                    the KALDORIN directory is created when missing.\n"
    "                    '-' reads standard input\n"
    "  --drive-c DIR     the directory that stands for drive C: (default as for\n"
    "                    the program)\n"
    "  --pot-table FILE  the table file itself\n"
    "  --format FORMAT   text (the default) or json, for show\n"
    "\n"
    "A table holds at most 1048576 values: write makes none larger, and show\n"
    "reads none larger.\n"
    "\n"
    "Exit status:\n"
    "  0  shown and fit, or written\n"
    "  1  Path not found: drive C: has no KALDORIN directory (show)\n"
    "  2  a bad command line or a bad value list; the table is left as it was\n"
    "  4  the table could not be written\n"
    "  5  shown, and the table is unfit\n"
    "  6  the table cannot be read\n"
    "  8  standard output could not be written\n";
static_assert(most_table_values == 1048576, "the help states the limit");

// A value list larger than this is not a list a person wrote.
constexpr std::size_t most_value_list_bytes = 16 << 20;

// Without a precision, to_chars gives the shortest digits that read back as the same double, and
// it writes infinities and NaN as words. It adds no terminating zero, so the string is cut at
// result.ptr.
std::string shortest(double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// The float overload matters: 0.1f prints as 0.1 here, but widened to double first it would print
// as 0.10000000149011612.
std::string shortest_float(float value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

int failed_output() { return command_error("table", exit_status::output_failed, "cannot write to standard output"); }

// The table file the options name, or the status and message that refuse it.
struct TableFile {
  std::filesystem::path path;
  // 0 means the path can be used and the message is empty; any other value is the exit status to
  // return with the message.
  int status = 0;
  std::string message;
};

TableFile table_for_reading(const CommandArguments& given,
                            const std::optional<std::filesystem::path>& default_drive_c) {
  // A file named outright is taken as it stands, without the drive lookup. If it is missing or
  // unreadable, that comes out when it is read.
  if (const auto file = given.value("--pot-table")) return {*file, 0, {}};
  const std::filesystem::path drive_c =
      given.value("--drive-c") ? std::filesystem::path(*given.value("--drive-c")) : default_drive_c.value_or("");
  const PotentiometerTablePlace place = locate_potentiometer_table(drive_c);
  // Showing has nothing to list without a table, so a missing one is asked to count as trouble
  // here; write_table looks at the place's status itself instead.
  const PotentiometerTrouble trouble = place_trouble(place, MissingTable::refuse);
  if (trouble == PotentiometerTrouble::none) return {place.path, 0, {}};
  return {place.path, potentiometer_trouble_status(trouble), potentiometer_trouble_message(trouble, drive_c, place)};
}

// R2 of an adjustable design, as the program computes it.
float r2_for(float vout) {
  // R2 depends on the output voltage alone. The load of 1 A is there so that
  // compute_adjustable_values finds a row of its parts table, here the one up to 1.5 A.
  DesignRecord record;
  record.output_voltage = vout;
  record.load_current = 1;
  compute_adjustable_values(record);
  return record.r2_exact;
}

// The highest accepted voltage whose R2 lies below `largest`, which is never
// below 0 (the record past the end reads as 0), so 1.2 V always qualifies.
float highest_vout_below(float largest) {
  // The search runs over the bit patterns of the floats from 1.2 to 37, so it ends on the exact
  // highest float and not on a value near it. About 41.6 million patterns lie in the range, which
  // takes at most 26 steps.
  std::uint32_t low = std::bit_cast<std::uint32_t>(1.2f);
  std::uint32_t high = std::bit_cast<std::uint32_t>(37.0f);
  // Positive floats order as their bits do, and R2 rises with the voltage.
  while (low < high) {
    // The middle is rounded up because low moves to middle itself. With high one above low,
    // rounding down would give low again and the loop would not end.
    const std::uint32_t middle = low + (high - low + 1) / 2;
    if (r2_for(std::bit_cast<float>(middle)) < largest) {
      low = middle;
    } else {
      // A middle that fails is ruled out along with everything above it, while low stays a voltage
      // whose R2 lies below largest.
      high = middle - 1;
    }
  }
  return std::bit_cast<float>(low);
}

struct TableFitness {
  // An empty list is what makes a table fit, so whatever should count against the table has to add
  // a sentence here.
  std::vector<std::string> problems;
  bool covers_all_voltages = false;
  std::optional<float> highest_vout;
};

// Gathers all kinds of problem in one pass over the contents instead of stopping at the first, so
// a person can mend the file in one go. An empty table gets two sentences, one for being empty and
// one for covering no voltage up to 37 V.
TableFitness judge(const TableContents& contents) {
  TableFitness fitness;
  const auto& values = contents.values;
  if (values.empty()) fitness.problems.push_back("the table is empty");
  if (contents.last_padded) {
    fitness.problems.push_back("its size, " + std::to_string(contents.size_bytes) +
                               " bytes, is not a whole number of 8-byte records: the last one is padded with zeros");
  }
  // Holds record numbers counted from 1, as the listing and the messages show them.
  std::vector<std::size_t> bad;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!record_refusal(values[i]).empty()) bad.push_back(i + 1);  // as the search would refuse it
  }
  if (!bad.empty()) {
    std::string list;
    // At most ten numbers are listed and the rest are counted: 12 bad records give ten numbers and
    // "and 2 more".
    for (std::size_t i = 0; i < bad.size() && i < 10; ++i) list += (i ? ", " : "") + std::to_string(bad[i]);
    if (bad.size() > 10) list += " and " + std::to_string(bad.size() - 10) + " more";
    fitness.problems.push_back(std::to_string(bad.size()) + (bad.size() == 1 ? " record is" : " records are") +
                               " not a finite value above 0 in single precision: " + list);
  }
  for (std::size_t i = 1; i < values.size(); ++i) {
    // The comparison is negated so that a NaN, which compares false with everything, counts as out
    // of order. Equal neighbours count too. The first break ends the loop, since one misplaced
    // value can put many later ones out of order.
    if (!(values[i] > values[i - 1])) {
      fitness.problems.push_back("record " + std::to_string(i + 1) + " (" + shortest(values[i]) +
                                 ") is not above record " + std::to_string(i) + " (" + shortest(values[i - 1]) +
                                 "): the search takes the first value above R2 in file order");
      break;
    }
  }
  float largest = 0;  // the record past the end
  for (const double value : values) {
    // The values are rounded to single precision before they are compared, as the search compares
    // them. A NaN is never greater than largest and so drops out.
    const float single = nearest_single(value);
    if (single > largest) largest = single;
  }
  const float needed = r2_for(37.0f);
  // Strictly above, as the search wants a value above R2: a largest value equal to the R2 of 37 V
  // does not cover 37 V.
  fitness.covers_all_voltages = largest > needed;
  if (fitness.covers_all_voltages) {
    fitness.highest_vout = 37.0f;
  } else {
    fitness.highest_vout = highest_vout_below(largest);
    fitness.problems.push_back("no value lies above " + shortest_float(needed) +
                               " ohms, the R2 of 37 V: the highest voltage that finds a value is " +
                               shortest_float(*fitness.highest_vout) + " V");
  }
  return fitness;
}

int show_table(const CommandArguments& given, const std::optional<std::filesystem::path>& default_drive_c) {
  bool json = false;
  if (const auto format = given.value("--format")) {
    if (*format != "text" && *format != "json") {
      return command_error("table", exit_status::usage,
                           "--format '" + *format + "' is not accepted: give text or json");
    }
    json = *format == "json";
  }
  // The first word is "show" itself, so a second one is a stray file name.
  if (given.words.size() > 1) {
    return command_error("table", exit_status::usage, "show takes no file name: give it with --pot-table");
  }
  const TableFile file = table_for_reading(given, default_drive_c);
  if (file.status != 0) return command_error("table", file.status, file.message);
  const TableContents contents = read_potentiometer_table(file.path, most_table_values);
  if (!contents.readable) {
    // The message needs a place, but the file may have come from --pot-table, so one is made up
    // with the path alone.
    PotentiometerTablePlace place;
    place.path = file.path;
    return command_error("table", exit_status::table_unusable,
                         potentiometer_trouble_message(PotentiometerTrouble::unreadable, {}, place, contents.problem));
  }
  if (contents.too_long) {
    return command_error("table", exit_status::table_unusable,
                         "the potentiometer table " + file.path.string() + " holds " +
                             std::to_string((contents.size_bytes + 7) / 8) + " records, more than the " +
                             std::to_string(most_table_values) + " a table may hold");
  }
  const TableFitness fitness = judge(contents);
  const bool fit = fitness.problems.empty();

  std::string out;
  if (json) {
    using Json = nlohmann::ordered_json;
    Json report;
    report["format_version"] = report_format_version;
    report["file"] = file.path.string();
    report["size_bytes"] = contents.size_bytes;
    Json records = Json::array();
    for (std::size_t i = 0; i < contents.values.size(); ++i) {
      const double value = contents.values[i];
      // JSON has no numbers for infinity or NaN, so such a record is written as a string and the
      // others as numbers.
      records.push_back({{"number", i + 1}, {"ohms", std::isfinite(value) ? Json(value) : Json(shortest(value))}});
    }
    report["records"] = records;
    report["covers_all_voltages"] = fitness.covers_all_voltages;
    report["highest_vout"] = fitness.highest_vout ? Json(shortest_single(*fitness.highest_vout)) : Json(nullptr);
    report["problems"] = fitness.problems;
    report["fit"] = fit;
    // A file name need not be UTF-8: its stray bytes become U+FFFD rather than stop the report.
    out = report.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  } else {
    // The path goes through printable_text here because it reaches a terminal as it is; in the
    // JSON branch the string escaping of dump does that work.
    out = printable_text(file.path.string()) + ": " + std::to_string(contents.values.size()) + " records\n";
    for (std::size_t i = 0; i < contents.values.size(); ++i) {
      char number[24];
      std::snprintf(number, sizeof number, "%8zu  ", i + 1);
      out += number + shortest(contents.values[i]) + " \u03a9\n";
    }
    if (fit) {
      out += "Fit: every voltage from 1.2 to 37 V finds a value.\n";
    } else {
      out += "Unfit:\n";
      for (const std::string& problem : fitness.problems) out += "  " + problem + "\n";
    }
  }
  // A failed write outranks the table's fitness, because a caller who got no report should not
  // read the status as a judgement.
  if (!write_standard_output(out)) return failed_output();
  return fit ? exit_status::ok : exit_status::checks_failed;
}

// The whole list, from a file or standard input, within a size a person's list has.
// The list's text, or why it cannot be read (a usage error).
Expected<std::string> read_value_list(const std::string& name) {
  const auto refuse = [](std::string message) { return Failure{exit_status::usage, std::move(message)}; };
  // The file stream is declared outside the branch because in points to it during the reading
  // below.
  std::ifstream file;
  std::istream* in = &std::cin;
  if (name != "-") {
    // The kind of file is settled before it is opened, so a directory or a device gets its own
    // message. Pipes are let through, which allows a shell's process substitution as the list.
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0) return refuse("cannot read " + name + ": " + std::strerror(errno));
    if (S_ISDIR(status.st_mode)) return refuse("cannot read " + name + ": it is a directory");
    if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode)) {
      return refuse("cannot read " + name + ": it is not a regular file");
    }
    file.open(name, std::ios::binary);
    if (!file) return refuse("cannot read " + name + ": " + std::strerror(errno));
    in = &file;
  }
  std::string text;
  char chunk[65536];
  // The last chunk is usually short: read then fails, but gcount still tells how many bytes
  // arrived, and they must be kept. The next read gives 0 bytes and ends the loop.
  while (in->read(chunk, sizeof chunk) || in->gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(in->gcount()));
    // The size is tested after each chunk, so an endless input is dropped at most one chunk past
    // the limit.
    if (text.size() > most_value_list_bytes) {
      return refuse(name + " is larger than " + std::to_string(most_value_list_bytes >> 20) +
                    " MiB: not a list of values");
    }
  }
  // Reaching the end also sets the fail state, so only bad, which marks a real read error, is
  // tested.
  if (in->bad()) return refuse("cannot read " + name);
  return text;
}

int write_table(const CommandArguments& given, const std::optional<std::filesystem::path>& default_drive_c) {
  if (given.value("--format")) return command_error("table", exit_status::usage, "--format is for show, not write");
  // The two words are "write" and the name of the list.
  if (given.words.size() != 2) {
    return command_error("table", exit_status::usage,
                         "write takes one list of values: quarnelis table write VALUES.txt");
  }
  const std::string& list_name = given.words[1];
  const Expected<std::string> text = read_value_list(list_name);
  if (!text) return command_error("table", text.failure().status, text.failure().message);
  // From here on the values are known to be ascending and within the limit, so encode_table gets a
  // list that parse_table_values has accepted.
  const Expected<std::vector<double>> parsed = parse_table_values(*text);
  if (!parsed) return command_error("table", parsed.failure().status, list_name + ": " + parsed.failure().message);

  std::filesystem::path target;
  if (const auto file = given.value("--pot-table")) {
    target = *file;
    // A file named by the user is tested before the write, which gives a usage message of its own;
    // the drive's own table goes straight to the atomic write.
    if (const Expected<void> writable = output_path_writable(target); !writable) {
      return command_error("table", writable.failure().status, writable.failure().message);
    }
  } else {
    const std::filesystem::path drive_c =
        given.value("--drive-c") ? std::filesystem::path(*given.value("--drive-c")) : default_drive_c.value_or("");
    PotentiometerTablePlace place = locate_potentiometer_table(drive_c);
    if (place.status == PotentiometerTablePlace::Status::path_not_found) {
      std::error_code failure;
      // Makes the missing parents as well. The error_code form reports a failure through its
      // argument, so it can be given this command's own message.
      std::filesystem::create_directories(drive_c / "KALDORIN", failure);
      if (failure) {
        return command_error("table", exit_status::output_not_written,
                             "cannot create " + (drive_c / "KALDORIN").string() + ": " + failure.message());
      }
      // The first place was worked out while the directory was missing, so it has to be looked up
      // again before its path is used.
      place = locate_potentiometer_table(drive_c);
    }
    target = place.path;
  }
  try {
    // Failures come as exceptions and become status 4. Writing atomically means a reader finds the
    // old table or the new one, not a half of each.
    write_file_atomically(target, encode_table(*parsed));
  } catch (const std::exception& failure) {
    return command_error("table", exit_status::output_not_written, failure.what());
  }
  if (!write_standard_output("Wrote " + std::to_string(parsed->size()) + " values to " +
                             printable_text(target.string()) + "\n")) {
    // The table is already in place by now; the status tells only that the confirmation could not
    // be printed.
    return failed_output();
  }
  return exit_status::ok;
}

}  // namespace

int run_table_command(const std::vector<std::string>& arguments,
                      const std::optional<std::filesystem::path>& default_drive_c) {
  const ParsedCommandArguments parsed =
      parse_command_arguments(arguments, {"--drive-c", "--pot-table", "--format"}, "see quarnelis table --help");
  if (!parsed) return command_error("table", parsed.failure().status, parsed.failure().message);
  const CommandArguments& given = *parsed;
  // Help is answered before the options are checked against each other, so it works without a
  // known drive C:.
  if (given.help) return write_standard_output(table_help) ? exit_status::ok : failed_output();
  if (given.value("--drive-c") && given.value("--pot-table")) {
    return command_error("table", exit_status::usage, "give --drive-c or --pot-table, not both");
  }
  // An empty name would stand for the working directory, or for no file at all.
  if (given.value("--drive-c") && given.value("--drive-c")->empty()) {
    return command_error("table", exit_status::usage, "--drive-c needs a directory");
  }
  if (given.value("--pot-table") && given.value("--pot-table")->empty()) {
    return command_error("table", exit_status::usage, "--pot-table needs a file");
  }
  // The default drive is needed only when neither option is given; past this test value_or("") in
  // the functions above does not fall back to the empty path.
  if (!given.value("--drive-c") && !given.value("--pot-table") && !default_drive_c) {
    return command_error(
        "table", exit_status::usage,
        "cannot tell where drive C: is: set HOME, XDG_DATA_HOME or QUARNELIS_DRIVE_C, or give --drive-c");
  }
  if (given.words.empty())
    return command_error("table", exit_status::usage, "say show or write (see quarnelis table --help)");
  if (given.words.front() == "show") return show_table(given, default_drive_c);
  if (given.words.front() == "write") return write_table(given, default_drive_c);
  return command_error("table", exit_status::usage,
                       "unknown table command '" + given.words.front() + "': use show or write");
}

}  // namespace qn
