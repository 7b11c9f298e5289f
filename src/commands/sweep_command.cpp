/*
 * Runs a grid of designs, one for each pair of voltage and current, and writes one line for each
 * in list order, with an optional map of the verdicts at the end. The command line is checked in
 * full first, so that a mistake is refused before any line is written. Worker threads then turn an
 * index into a SweepResult, and run_in_order hands the results back in sequence to be written and,
 * for a map, kept. Workers share the parsed lists and options, which no longer change by then, and
 * the table searches, which a lock guards. Ending signals are recorded in a global that the run
 * polls.
 */
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <map>
#include <mutex>
#include <thread>

#include "base/atomic_file.h"
#include "base/output_target.h"
#include "commands/command_arguments.h"
#include "commands/command_messages.h"
#include "commands/command_status.h"
#include "commands/commands.h"
#include "commands/design_request.h"
#include "commands/design_run.h"
#include "commands/ordered_work.h"
#include "commands/plot_rendering.h"
#include "commands/quoted_value.h"
#include "commands/standard_output.h"
#include "commands/sweep_lists.h"
#include "commands/sweep_rows.h"
#include "design/nearest_single.h"
#include "design/parameter_rules.h"
#include "design/shortest_decimal.h"

namespace qn {
namespace {

// The limits in this text are written out by hand: the 1000000 designs repeat sweep_most_designs
// and the 1024 threads repeat the test on --jobs, so a change to either must be made here too.
constexpr const char* sweep_help =
    "Usage: quarnelis sweep positive|negative|adjustable --vout LIST --iload LIST\n"
    "                [--format csv|jsonl] [--jobs N] [--map FILE.svg|FILE.png]\n"
    "                [design options]\n"
    "\n"
    "Designs and checks every combination of the output voltages and load currents\n"
    "in one run, as quarnelis design does each, and writes a line for each design\n"
    "in the order of the lists: every current of the first voltage, then the next.\n"
    "\n"
    "  --vout LIST       the output voltages, and the load currents: a value (12),\n"
    "  --iload LIST      a comma list (5,9,12), a range FROM:TO:STEP (0.1:5:0.1 is\n"
    "                    0.1, 0.2 ... 5) or a comma list of these; at most 1000000\n"
    "                    designs in all\n"
    "  --format FORMAT   csv (the default): a header, then kind, vout, iload, parts,\n"
    "                    transformer, reservoir, verdict, first_check (the first\n"
    "                    that gives the verdict), regulator_w, heatsink_c_per_w and\n"
    "                    refused; or jsonl: the design command's JSON on one line\n"
    "  --jobs N          design on N threads, 1 to 1024 (default: one a processor)\n"
    "  --map FILE        also draw the verdicts as a grid, voltage across and\n"
    "                    current up, as SVG or PNG by the file's name\n"
    "\n"
    "The design options, as quarnelis design takes them, for every design:\n"
    "  --drive-c DIR     the directory that stands for drive C:\n"
    "  --pot-table FILE  read the potentiometer table from FILE instead\n"
    "  --ambient C       ambient temperature in \u00b0C (default 40)\n"
    "  --mains-hz HZ     mains frequency, 50 or 60 (default 50)\n"
    "  --mains-tolerance PCT   mains variation (default 10)\n"
    "  --pot-tolerance PCT     potentiometer tolerance (default 20)\n"
    "  --ripple V        the reservoir's ripple target\n"
    "  --transformer V   check this transformer (with --transformer-va)\n"
    "  --transformer-va VA     its rating\n"
    "  --regulation PCT  the transformer's regulation\n"
    "  --regulator PART  use this regulator instead of the tables'\n"
    "  --transistor PART|none  this pass transistor, or none\n"
    "  --bridge PART     this bridge\n"
    "\n"
    "A voltage or current the design does not take, or a part that cannot serve at\n"
    "a voltage, gives a line that says why (CSV: verdict refused and the reason;\n"
    "JSON: \"refused\") in place of the design. --picture, --spice, --simulate,\n"
    "--plot and --suggest are for one design and refused here.\n"
    "\n"
    "Exit status:\n"
    "  0    every design was made or refused, whatever the verdicts\n"
    "  1    Path not found: drive C: has no KALDORIN directory\n"
    "  2    a bad command line; nothing is written\n"
    "  4    the map could not be written (the lines are complete)\n"
    "  6    the potentiometer table is missing\n"
    "  8    standard output could not be written\n"
    "  130  Ctrl-C (143 SIGTERM, 129 SIGHUP): every line written is whole\n";

// The options of a design that have no place in a sweep, and what to use.
const std::map<std::string, std::string, std::less<>> one_design_options = {
    {"--picture", "the result screen of one design"},
    {"--spice", "the netlist of one design"},
    {"--simulate", "simulating one design"},
    {"--plot", "the waveforms of one design; a sweep draws its verdicts with --map"},
    {"--suggest", "searching the part table for one design"},
};

// The options that take a value. Some that a sweep refuses, such as --picture and --plot, are
// listed so that the parser hands them back and the refusal can point to quarnelis design.
// --simulate takes no value and is passed to the parser separately.
const std::set<std::string, std::less<>> sweep_options = {
    "--vout",          "--iload",      "--format",      "--jobs",           "--map",
    "--drive-c",       "--pot-table",  "--ambient",     "--mains-hz",       "--mains-tolerance",
    "--pot-tolerance", "--ripple",     "--transformer", "--transformer-va", "--regulation",
    "--regulator",     "--transistor", "--bridge",      "--picture",        "--spice",
    "--plot",          "--suggest",
};
// The sweep's own, which never reach the design.
const std::set<std::string, std::less<>> sweep_only = {"--vout", "--iload", "--format", "--jobs", "--map"};

// The first ending signal since the sweep began, for the thread that writes.
volatile sig_atomic_t g_ending_signal = 0;

// Runs as a signal handler, so it does nothing but touch a sig_atomic_t. A second signal leaves
// the first in place, and the message and exit status then name the one that began the stop.
void record_ending_signal(int signal_number) {
  if (g_ending_signal == 0) g_ending_signal = signal_number;
}

// SIGINT, SIGTERM and SIGHUP recorded while it lives instead of ending the
// process at once, so that the line being written is finished first. Without
// SA_RESTART, a write that waits on a full pipe is interrupted.
class EndingSignalsRecorded {
 public:
  EndingSignalsRecorded() {
    // Cleared before the handlers go in; cleared afterwards, it could wipe out a signal that had
    // just arrived.
    g_ending_signal = 0;
    // The empty braces zero sa_flags, which is what leaves SA_RESTART off.
    struct sigaction action {};
    action.sa_handler = record_ending_signal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < signals_.size(); ++i) ::sigaction(signals_[i], &action, &previous_[i]);
  }
  // Puts back what was in force before, so once the lines are done a Ctrl-C acts again as it did
  // before the sweep, also while the map is drawn.
  ~EndingSignalsRecorded() {
    for (std::size_t i = 0; i < signals_.size(); ++i) ::sigaction(signals_[i], &previous_[i], nullptr);
  }
  // A copy would restore the old handlers a second time, perhaps while the other object still
  // counts on its own being in place.
  EndingSignalsRecorded(const EndingSignalsRecorded&) = delete;
  EndingSignalsRecorded& operator=(const EndingSignalsRecorded&) = delete;

 private:
  std::array<int, 3> signals_{SIGINT, SIGTERM, SIGHUP};
  // previous_[i] is the earlier action for signals_[i]; the two arrays must keep the same length
  // and order.
  std::array<struct sigaction, 3> previous_{};
};

const char* signal_name(int signal_number) {
  switch (signal_number) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
  }
  return "a signal";
}

// A bar on standard error while a long sweep runs, for a person at a
// terminal: shown once the sweep has taken a second, redrawn a few times a
// second, and taken away before any line goes to the same terminal.
class ProgressBar {
 public:
  // Decides once, at the start, whether there is a terminal to draw on and how wide it is. A
  // terminal that reports no width, or 0 columns, leaves the default of 80.
  explicit ProgressBar(std::size_t total)
      : total_(total), shown_on_terminal_(::isatty(STDERR_FILENO) == 1), start_(std::chrono::steady_clock::now()) {
    // Two terminals are taken to be the same one. With the lines going to a file or a pipe this
    // stays false, and the bar need not be cleared for them.
    shares_terminal_ = shown_on_terminal_ && ::isatty(STDOUT_FILENO) == 1;
    struct winsize size {};
    if (shown_on_terminal_ && ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
      columns_ = size.ws_col;
    }
  }
  // Takes the bar away on any way out of the sweep's block, so that a message on standard error
  // afterwards starts on a clean line.
  ~ProgressBar() { clear(); }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // Before lines go to standard output.
  void before_output() {
    if (shares_terminal_) clear();
  }

  // Called after a batch has been written, with the number of designs delivered so far. It draws
  // nothing in the first second, nor within 100 ms of the last drawing while that bar is still up.
  void show(std::size_t done) {
    if (!shown_on_terminal_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < std::chrono::seconds(1)) return;
    if (drawn_ && now - drawn_at_ < std::chrono::milliseconds(100)) return;
    const std::string count = " " + std::to_string(done) + " of " + std::to_string(total_) + " designs";
    const std::string head = "quarnelis sweep [";
    // One column is left free so that the cursor does not wrap to the next line. With 80 columns
    // and 250 of 1000 designs done, the head takes 17, the count 20 and the closing bracket 1, so
    // room is 79 - 38 = 41.
    const int room = columns_ - 1 - static_cast<int>(head.size() + count.size() + 1);
    std::string line = "\r" + head;
    // On a narrow terminal the bar is dropped and the count kept. This test also keeps a negative
    // room away from the casts to size_t below.
    if (room >= 10) {
      // Rounded down, so the bar is full only when done reaches the total: 41 columns at 250 of
      // 1000 give 10 marks and 31 dashes. The max keeps a total of 0 from dividing by zero.
      const int filled = static_cast<int>(static_cast<double>(room) * static_cast<double>(done) /
                                          static_cast<double>(std::max<std::size_t>(total_, 1)));
      line += std::string(static_cast<std::size_t>(filled), '#') +
              std::string(static_cast<std::size_t>(room - filled), '-');
    }
    line += "]" + count;
    // The carriage return at the front draws over the old bar. The head, bar and count together
    // fill the same width each time a bar is drawn, so nothing of the old one is left over.
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    drawn_ = true;
    drawn_at_ = now;
  }

  // Returns to the first column and erases to the end of the line. It does nothing when no bar is
  // up, so it can be called repeatedly. With drawn_ false again, the next show() draws without
  // waiting out the 100 ms.
  void clear() {
    if (!drawn_) return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
  }

 private:
  std::size_t total_;
  bool shown_on_terminal_;
  bool shares_terminal_ = false;
  int columns_ = 80;
  std::chrono::steady_clock::time_point start_;
  // Has a meaning only while drawn_ is true.
  std::chrono::steady_clock::time_point drawn_at_{};
  bool drawn_ = false;
};

// The potentiometer table searched once for each R2 (each output voltage)
// however many currents share it, and by one thread at a time.
class SharedTableSearches {
 public:
  // Holds the lock through the search itself, so threads that want the same R2 wait for the first
  // one's answer instead of searching too; a thread after another R2 waits as well. The result is
  // returned by value, so the caller does not depend on the map once the lock is released.
  TableSearch operator()(const std::filesystem::path& table, float r2_exact) {
    const std::lock_guard held(lock_);
    const auto found = searches_.find(r2_exact);
    if (found != searches_.end()) return found->second;
    return searches_.emplace(r2_exact, search_potentiometer_table(table, false, r2_exact)).first->second;
  }

 private:
  std::mutex lock_;
  // Keyed by the exact float. Equal voltages must lead to bit-for-bit the same R2 to share a
  // search, which holds because each is worked out afresh from the same text.
  std::map<float, TableSearch> searches_;
};

// What a worker hands to the writing thread for one design. The lines are joined with nothing
// between them, so line must bring its own line end. check names the deciding check for the map,
// and is empty for a refused design or when no check decides.
struct SweepResult {
  std::string line;
  MapVerdict verdict = MapVerdict::refused;
  std::string check;
};

// The map has no colour of its own for info, so it counts as a pass. A refusal has no CheckStatus
// and is set by design_one instead.
MapVerdict map_verdict(CheckStatus status) {
  switch (status) {
    case CheckStatus::warn: return MapVerdict::warn;
    case CheckStatus::fail: return MapVerdict::fail;
    case CheckStatus::pass:
    case CheckStatus::info: break;
  }
  return MapVerdict::pass;
}

int refuse(const std::string& message) { return command_error("sweep", exit_status::usage, message); }

// A voltage each design takes, for trying the options that do not depend on it.
const char* some_voltage(DesignKind kind) { return kind == DesignKind::negative ? "-12" : "12"; }

}  // namespace

// Returns the exit status of the process. The order of the checks matters: arguments, then lists,
// then options tried on a sample design, then the table, and only after these does the first line
// go out.
int run_sweep_command(const std::vector<std::string>& arguments,
                      const std::optional<std::filesystem::path>& default_drive_c) {
  // --suggest may stand without a count; it is refused either way.
  for (const std::string& argument : arguments) {
    // A word after -- is not read as an option here; it is left to the parser.
    if (argument == "--") break;
    if (argument == "--suggest" || argument.starts_with("--suggest=")) {
      return refuse("--suggest is for one design (" + one_design_options.at("--suggest") + "): use quarnelis design");
    }
  }
  const ParsedCommandArguments parsed =
      parse_command_arguments(arguments, sweep_options, "see quarnelis sweep --help", {"--simulate"});
  if (!parsed) return refuse(parsed.failure().message);
  const CommandArguments& given = *parsed;
  // Help comes before the tests for a missing kind or list, so --help works alone. An argument
  // that does not parse, or --suggest, is still refused first.
  if (given.help) {
    if (!write_standard_output(sweep_help)) {
      return command_error("sweep", exit_status::output_failed, "cannot write to standard output");
    }
    return exit_status::ok;
  }
  for (const auto& [option, what] : one_design_options) {
    if (given.value(option) || given.flag(option)) {
      return refuse(option + " is for one design (" + what + "): use quarnelis design");
    }
  }
  if (given.words.empty()) return refuse("name the design: positive, negative or adjustable");
  if (given.words.size() > 1) {
    return refuse("one kind of design at a time: " + quoted_value(given.words[1]) + " is one too many");
  }
  const auto kind = design_kind_named(given.words.front());
  if (!kind) {
    return refuse("unknown design " + quoted_value(given.words.front()) + ": use positive, negative or adjustable");
  }
  const std::string kind_word = design_kind_name(*kind);

  // Index 0 is the voltages and index 1 the currents, in all three arrays.
  std::vector<float> lists[2];
  const char* list_options[2] = {"--vout", "--iload"};
  const char* list_words[2] = {"the output voltages", "the load currents"};
  for (int i = 0; i < 2; ++i) {
    const auto text = given.value(list_options[i]);
    if (!text) {
      return refuse(std::string(list_options[i]) + " is missing: give " + list_words[i] +
                    ", a value, a comma list or a range FROM:TO:STEP");
    }
    Expected<std::vector<float>> values = parse_sweep_list(list_options[i], *text);
    if (!values) return refuse(values.failure().message);
    lists[i] = std::move(values).value();
  }
  const std::vector<float>& voltages = lists[0];
  const std::vector<float>& currents = lists[1];
  // Multiplied as doubles so that the test itself cannot overflow. Each list is within the limit
  // by itself, but the product need not be: 2000 voltages and 600 currents make 1200000 designs,
  // which is refused.
  const double designs = static_cast<double>(voltages.size()) * static_cast<double>(currents.size());
  if (designs > static_cast<double>(sweep_most_designs)) {
    return refuse("--vout and --iload give " + std::to_string(voltages.size()) + " \u00d7 " +
                  std::to_string(currents.size()) + " designs; a sweep makes at most " +
                  std::to_string(sweep_most_designs));
  }
  const std::size_t count = voltages.size() * currents.size();

  SweepFormat format = SweepFormat::csv;
  if (const auto text = given.value("--format")) {
    if (*text == "csv") {
      format = SweepFormat::csv;
    } else if (*text == "jsonl") {
      format = SweepFormat::jsonl;
    } else {
      return refuse("--format " + quoted_value(*text) + " is not accepted: give csv or jsonl");
    }
  }
  // hardware_concurrency may return 0 when it cannot tell, hence the max with 1.
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  if (const auto text = given.value("--jobs")) {
    const auto number = parse_plain_number(*text);
    // The range is tested before the cast, since converting a negative or huge double to unsigned
    // is undefined. A fraction such as 2.5 is refused rather than rounded.
    if (!number || *number != std::floor(*number) || *number < 1 || *number > 1024) {
      return refuse("--jobs " + quoted_value(*text) + " is not accepted: give how many threads, 1 to 1024");
    }
    jobs = static_cast<unsigned>(*number);
  }
  std::optional<std::filesystem::path> map_file;
  PlotFormat map_format = PlotFormat::svg;
  // The target is tested now although the map is written last, so that a file that cannot be
  // written is reported before a long sweep and not after it.
  if (const auto text = given.value("--map")) {
    const std::string extension = std::filesystem::path(*text).extension().string();
    // The comparison minds upper and lower case: map.PNG is refused.
    if (extension != ".svg" && extension != ".png") {
      return refuse("--map " + quoted_value(*text) + " is not accepted: give a file name ending in .svg or .png");
    }
    const ResolvedOutput resolved = resolve_output_target(*text);
    const std::string problem = resolved.problem.empty() ? output_target_problem(resolved.target) : resolved.problem;
    if (!problem.empty()) return refuse("--map cannot write " + *text + ": " + problem);
    // The map's bytes would otherwise land among the lines, for instance when standard output is
    // redirected to the same file.
    if (same_output(resolved.target, target_of_descriptor(STDOUT_FILENO))) {
      return refuse("--map names standard output, where the lines go");
    }
    map_file = std::filesystem::path(*text);
    map_format = extension == ".png" ? PlotFormat::png : PlotFormat::svg;
  }

  // Every design takes the design options as they were given; what they say
  // is checked once, at a voltage and current every design of the kind takes,
  // with the parts left out (whether a part serves depends on the voltage).
  std::vector<std::string> design_options;
  bool parts_named = false;
  for (const auto& [option, value] : given.values) {
    if (sweep_only.contains(option)) continue;
    parts_named = parts_named || option == "--regulator" || option == "--transistor" || option == "--bridge";
    // Option and value are joined into one word, so that design_arguments can tell the part
    // options by their prefix.
    design_options.push_back(option + "=" + value);
  }
  // Builds the command line of one design, which then goes through the same parser as quarnelis
  // design. Workers call it through design_one and it captures by reference, so design_options and
  // kind_word must not change once the work has begun.
  const auto design_arguments = [&](const std::string& vout, const std::string& iload, bool with_parts) {
    std::vector<std::string> words{kind_word, "--vout", vout, "--iload", iload};
    for (const std::string& option : design_options) {
      const bool part =
          option.starts_with("--regulator=") || option.starts_with("--transistor=") || option.starts_with("--bridge=");
      if (with_parts || !part) words.push_back(option);
    }
    return words;
  };
  // A bad option value is reported once here with status 2; without this trial it would come back
  // as a refusal on each line. The parsed request also serves to find the potentiometer table
  // below.
  const Expected<DesignRequest> trial =
      parse_design_request(design_arguments(some_voltage(*kind), "1", false), default_drive_c);
  if (!trial) return refuse(trial.failure().message);
  // Tries the parts at each voltage until one is accepted. If none is, the first reason given ends
  // the command.
  if (parts_named) {
    // A part that serves at none of the voltages is a mistake on the command line, not a family of refusals.
    std::optional<std::string> first_refusal;
    bool serves_somewhere = false;
    for (const float vout : voltages) {
      // Voltages the kind does not take are passed over, since their refusal would say nothing
      // about the part. If that leaves none, first_refusal stays empty and the sweep goes on to
      // write a refused line for each design.
      if (!voltage_accepted(*kind, vout)) continue;
      const Expected<DesignRequest> tried =
          parse_design_request(design_arguments(shortest_decimal(vout), "1", true), default_drive_c);
      if (tried) {
        serves_somewhere = true;
        break;
      }
      if (!first_refusal) first_refusal = tried.failure().message;
    }
    if (!serves_somewhere && first_refusal) return refuse(*first_refusal);
  }
  std::optional<std::filesystem::path> table;
  // An adjustable design needs the table, so a missing one ends the sweep here, with the status
  // the lookup gives, before a line is written.
  if (*kind == DesignKind::adjustable) {
    const Expected<std::filesystem::path> file = potentiometer_table_file(*trial);
    if (!file) return command_error("sweep", file.failure().status, file.failure().message);
    table = *file;
  }

  SharedTableSearches searches;
  const PotentiometerSearch search = [&](const std::filesystem::path& path, float r2_exact) {
    return searches(path, r2_exact);
  };
  // Runs on the worker threads. The index counts the currents fastest: with 2 voltages and 3
  // currents, index 4 is voltage 4 / 3 = 1 and current 4 % 3 = 1, both counted from 0. Whatever
  // the outcome it returns one result, which keeps the lines and map cells in step with the
  // indexes.
  const std::function<SweepResult(std::size_t)> design_one = [&](std::size_t index) {
    const float vout = voltages[index / currents.size()];
    const float iload = currents[index % currents.size()];
    const auto refused = [&](const std::string& reason) {
      return SweepResult{format == SweepFormat::csv ? sweep_csv_refused(*kind, vout, iload, reason)
                                                    : sweep_json_refused(*kind, vout, iload, reason),
                         MapVerdict::refused,
                         {}};
    };
    // The numbers go back to text in their shortest form so that the design parser reads them as
    // it would from a command line.
    Expected<DesignRequest> parsed_design =
        parse_design_request(design_arguments(shortest_decimal(vout), shortest_decimal(iload), true), default_drive_c);
    if (!parsed_design) return refused(parsed_design.failure().message);
    DesignRequest request = std::move(parsed_design).value();
    if (table) request.pot_table = *table;  // found once for the whole sweep
    const Expected<DesignOutcome> run = run_design(request, search);
    if (!run) return refused(run.failure().message);
    const DesignOutcome& outcome = *run;
    const std::optional<CheckId> deciding = deciding_check(outcome);
    return SweepResult{format == SweepFormat::csv ? sweep_csv_row(request, outcome) : sweep_json_row(request, outcome),
                       map_verdict(outcome.verdict), deciding ? std::string(check_id_name(*deciding)) : std::string()};
  };

  std::vector<VerdictMapCell> cells;
  // Cells are kept only for a map; without one, the results are dropped once written.
  if (map_file) cells.reserve(count);
  bool output_failed = false;
  OrderedWorkEnd end = OrderedWorkEnd::finished;
  {
    // Declared before the bar and so destroyed after it: the bar is cleared while signals are
    // still being recorded.
    const EndingSignalsRecorded signals;
    ProgressBar progress(count);
    // The header goes out before any design is started, so an output that cannot be written costs
    // no work.
    if (format == SweepFormat::csv && !write_standard_output(sweep_csv_header())) {
      return command_error("sweep", exit_status::output_failed, "cannot write to standard output");
    }
    std::string batch;
    // Takes the results that are ready, in index order, with before counting those already
    // delivered. They are written as one batch, and cells grows in the same order as the lines.
    // Returning false ends the run; output_failed keeps the reason for after the block.
    const std::function<bool(std::vector<SweepResult>&, std::size_t)> deliver = [&](std::vector<SweepResult>& ready,
                                                                                    std::size_t before) {
      batch.clear();
      for (SweepResult& result : ready) {
        batch += result.line;
        if (map_file) cells.push_back({result.verdict, std::move(result.check)});
      }
      progress.before_output();
      if (!write_standard_output(batch)) {
        output_failed = true;
        return false;
      }
      progress.show(before + ready.size());
      return true;
    };
    // The last argument is how the run learns of a signal: it is asked whether to stop.
    end = run_in_order<SweepResult>(count, jobs, design_one, deliver, [] { return g_ending_signal != 0; });
    // A signal that came as the last lines were written still counts as a stop, so no map is drawn
    // after it.
    if (end == OrderedWorkEnd::finished && g_ending_signal != 0) end = OrderedWorkEnd::stopped;
  }
  // Tested before output_failed, so when both happened the exit status reports the signal.
  if (end == OrderedWorkEnd::stopped || g_ending_signal != 0) {
    const int signal_number = g_ending_signal;
    std::fprintf(stderr, "quarnelis sweep: stopped by %s; every line written is whole\n", signal_name(signal_number));
    return 128 + signal_number;
  }
  if (output_failed) return command_error("sweep", exit_status::output_failed, "cannot write to standard output");

  if (map_file) {
    // The indexes are MapVerdict's values: the title reads 0 as pass, 1 as warn, 2 as fail and 3
    // as refused, so the enum must keep that order.
    std::size_t tally[4] = {};
    for (const VerdictMapCell& cell : cells) ++tally[static_cast<int>(cell.verdict)];
    std::string title = kind_word + ": " + std::to_string(count) + (count == 1 ? " design, " : " designs, ") +
                        std::to_string(tally[0]) + " pass, " + std::to_string(tally[1]) + " warn, " +
                        std::to_string(tally[2]) + " fail";
    // Refusals are named only when there are some.
    if (tally[3] > 0) title += ", " + std::to_string(tally[3]) + " refused";
    std::vector<std::string> voltage_words, current_words;
    for (const float v : voltages) voltage_words.push_back(shortest_decimal(v));
    for (const float a : currents) current_words.push_back(shortest_decimal(a));
    // An exception from drawing or writing becomes an exit status here. The lines are already out
    // and stay valid.
    try {
      const VerdictMap map =
          verdict_map(std::move(title), std::move(voltage_words), std::move(current_words), std::move(cells));
      write_file_atomically(*map_file, render_map_in_module(map, map_format));
    } catch (const std::exception& error) {
      return command_error("sweep", exit_status::output_not_written, error.what());
    }
  }
  return exit_status::ok;
}

}  // namespace qn
