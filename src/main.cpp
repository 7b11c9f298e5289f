// The command line: picks a host, builds the Screen and the program, runs it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/broken_pipe_as_error.h"
#include "base/expected.h"
#include "commands/command_status.h"
#include "commands/commands.h"
#include "commands/printable_text.h"
#include "host/command_line.h"
#include "host/display_module.h"
#include "host/headless/headless_host.h"
#include "host/restorable_host.h"
#include "host/snapshot/snapshot_recorder.h"
#include "host/standard_drive_c.h"
#include "present/design_context.h"
#include "screen/program_end.h"
#include "shell/run_program.h"

namespace {

// Runs `work`, which returns the status to end with, and answers whatever it
// throws: a ProgramEnd with its own status and message, a snapshot that could
// not be written with 4, and every other failure with 70. Nothing gets past.
template <class Work>
qn::Expected<int> contained(Work&& work) noexcept {
  using namespace qn;
  try {
    try {
      return work();
    } catch (const ProgramEnd& end) {
      return Failure{end.status, end.message};
    } catch (const SnapshotFailed& error) {
      return Failure{exit_status::output_not_written, error.what()};
    } catch (const std::bad_alloc&) {
      return Failure{exit_status::internal_failure, "out of memory"};
    } catch (const std::exception& error) {
      return Failure{exit_status::internal_failure, std::string("stopped by an unexpected failure: ") + error.what()};
    } catch (...) {
      return Failure{exit_status::internal_failure, "stopped by an unexpected failure"};
    }
  } catch (...) {  // no memory left even for the message
    return Failure{exit_status::internal_failure, {}};
  }
}

int usage_error(const std::string& message) {
  std::fprintf(stderr, "quarnelis: %s\n", qn::printable_text(message).c_str());
  return qn::exit_status::usage;
}

// Standard output may be a full disk or a closed pipe: that is said, not ignored.
int print_to_standard_output(const std::string& text, const char* what) {
  // A reader that has gone is a failure to write, not a silent end.
  const qn::BrokenPipeAsError broken_pipe;
  if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
    const int error = errno;
    std::fprintf(stderr, "quarnelis: cannot write %s: %s\n", what, std::strerror(error));
    return qn::exit_status::output_failed;
  }
  return qn::exit_status::ok;
}

// On a new user's first run drive C: is the default one, and not there yet:
// it is made with the standard table, so the adjustable design works at once.
// Only where the run would read the table from the default drive C:.
std::optional<std::string> provide_default_drive_c(const qn::Environment& environment,
                                                   const std::vector<std::string>& arguments) {
  if (environment.drive_c) return std::nullopt;
  for (const std::string& argument : arguments) {
    if (argument.starts_with("--drive-c") || argument.starts_with("--pot-table") || argument == "--help" ||
        argument == "-h") {
      return std::nullopt;
    }
  }
  const std::optional<std::filesystem::path> drive_c = qn::default_drive_c(environment);
  const std::optional<std::filesystem::path> program = qn::running_program();
  if (!drive_c || !program) return std::nullopt;
  return qn::make_default_drive_c(*drive_c, qn::standard_table_beside(*program));
}

int run(int argc, char** argv) {
  using namespace qn;
  const Environment environment = Environment::from_process();
  const Expected<CommandLine> parsed = parse_command_line(std::vector<std::string>(argv + 1, argv + argc), environment);
  if (!parsed) return usage_error(parsed.failure().message);
  // The commands run without any display.
  if (parsed->command) {
    const std::string& command = parsed->command->name;
    const std::vector<std::string>& arguments = parsed->command->arguments;
    const bool reads_table = command == "table" ? !arguments.empty() && arguments[0] == "show"
                                                : !arguments.empty() && arguments[0] == "adjustable";
    if (reads_table) {
      if (const auto made = provide_default_drive_c(environment, arguments)) {
        std::fprintf(stderr, "quarnelis: %s\n", printable_text(*made).c_str());
      }
    }
    const Expected<int> ran = contained([&] {
      if (command == "design") return run_design_command(arguments, default_drive_c(environment));
      if (command == "sweep") return run_sweep_command(arguments, default_drive_c(environment));
      return run_table_command(arguments, default_drive_c(environment));
    });
    if (ran) return *ran;
    if (!ran.failure().message.empty()) {
      std::fprintf(stderr, "quarnelis %s: %s\n", command.c_str(), printable_text(ran.failure().message).c_str());
    }
    return ran.failure().status;
  }
  const Options& options = parsed->options.value();  // a command line without a command has options
  if (options.show_help) return print_to_standard_output(help_text(environment), "the help text");
  if (options.show_version) {
    return print_to_standard_output(std::string("quarnelis ") + QN_VERSION + "\n", "the version");
  }

  std::unique_ptr<SnapshotRecorder> recorder;
  if (options.snapshots) {
    Expected<std::unique_ptr<SnapshotRecorder>> opened = SnapshotRecorder::open(*options.snapshots);
    if (!opened) return usage_error(opened.failure().message);
    recorder = std::move(opened).value();
  }

  std::unique_ptr<HeadlessHost> headless;
  std::unique_ptr<RestorableHost> shown;  // a terminal or a window, put back before exit
  Host* display = nullptr;
  if (options.display == Display::headless) {
    headless = std::make_unique<HeadlessHost>(options.keys);
    display = headless.get();
  } else {
    Expected<std::unique_ptr<RestorableHost>> opened = open_display_module(
        options.display == Display::window ? DisplayModule::window : DisplayModule::terminal, options.keys);
    if (!opened) return usage_error(opened.failure().message);
    shown = std::move(opened).value();
    display = shown.get();
  }

  SnapshottingHost host(*display, recorder.get());
  Screen screen(host);
  DesignRecord record;
  DesignContext context{screen, record, options.drive_c};

  int status = exit_status::ok;
  std::vector<std::string> messages;  // for standard error, once the display is put back
  if (const auto made = provide_default_drive_c(environment, std::vector<std::string>(argv + 1, argv + argc))) {
    messages.push_back(*made);
  }
  const auto end_with = [&](const Expected<int>& ended) {
    if (ended) return;
    status = ended.failure().status;
    if (!ended.failure().message.empty()) messages.push_back(ended.failure().message);
  };
  end_with(contained([&] {
    run_program(context);
    return exit_status::ok;
  }));
  if (recorder && status != exit_status::output_not_written) {
    end_with(contained([&] {
      recorder->take(screen, "end", status);
      return exit_status::ok;
    }));
  }
  if (shown) shown->restore();
  // Each result's verdict again, where it stays once the screen has gone: a
  // terminal or a window shows it only while the result is up. A scripted run
  // has its snapshots instead.
  if (shown) {
    for (const std::string& line : host.described()) std::fprintf(stderr, "quarnelis: %s\n", line.c_str());
  }
  // The messages may name a file from the command line: nothing in one reaches the terminal as a control.
  for (const std::string& message : messages) {
    std::fprintf(stderr, "quarnelis: %s\n", printable_text(message).c_str());
  }
  return status;
}

}  // namespace

// Whatever escapes the run is answered here, once the display has been put
// back by the destructors on the way out: nothing ends the process unexplained.
int main(int argc, char** argv) {
  const qn::Expected<int> ran = contained([&] { return run(argc, argv); });
  if (ran) return *ran;
  if (!ran.failure().message.empty()) {
    std::fprintf(stderr, "quarnelis: %s\n", qn::printable_text(ran.failure().message).c_str());
  }
  return ran.failure().status;
}
