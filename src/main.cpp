// The command line: picks a host, builds the Screen and the program, runs it.
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "design/design_context.h"
#include "host/command_line.h"
#include "host/display_module.h"
#include "host/headless/headless_host.h"
#include "host/restorable_host.h"
#include "host/snapshot/snapshot_recorder.h"
#include "screen/program_end.h"
#include "shell/run_program.h"

namespace {

int usage_error(const std::string& message) {
  std::fprintf(stderr, "quarnelis: %s\n", message.c_str());
  return qn::exit_status::usage;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qn;
  const Environment environment = Environment::from_process();
  // The commands run without any display.
  if (argc > 1 && (std::string(argv[1]) == "design" || std::string(argv[1]) == "table")) {
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    try {
      return std::string(argv[1]) == "design" ? run_design_command(arguments, default_drive_c(environment))
                                              : run_table_command(arguments, default_drive_c(environment));
    } catch (const std::bad_alloc&) {
      std::fprintf(stderr, "quarnelis %s: out of memory\n", argv[1]);
      return exit_status::internal_failure;
    } catch (const std::exception& error) {
      std::fprintf(stderr, "quarnelis %s: stopped by an unexpected failure: %s\n", argv[1], error.what());
      return exit_status::internal_failure;
    }
  }
  const CommandLineResult parsed = parse_command_line(std::vector<std::string>(argv + 1, argv + argc), environment);
  if (!parsed.options) return usage_error(parsed.error);
  const Options& options = *parsed.options;
  if (options.show_help) {
    std::fputs(help_text(environment).c_str(), stdout);
    return exit_status::ok;
  }
  if (options.show_version) {
    std::printf("quarnelis %s\n", QN_VERSION);
    return exit_status::ok;
  }

  std::unique_ptr<SnapshotRecorder> recorder;
  if (options.snapshots) {
    std::string error;
    recorder = SnapshotRecorder::open(*options.snapshots, error);
    if (!recorder) return usage_error(error);
  }

  std::unique_ptr<HeadlessHost> headless;
  std::unique_ptr<RestorableHost> shown;  // a terminal or a window, put back before exit
  Host* display = nullptr;
  if (options.display == Display::headless) {
    headless = std::make_unique<HeadlessHost>(options.keys);
    display = headless.get();
  } else {
    std::string error;
    shown = open_display_module(options.display == Display::window ? DisplayModule::window : DisplayModule::terminal,
                                options.keys, error);
    if (!shown) return usage_error(error);
    display = shown.get();
  }

  SnapshottingHost host(*display, recorder.get());
  Screen screen(host);
  DesignRecord record;
  DesignContext context{screen, record, options.drive_c};

  int status = exit_status::ok;
  std::vector<std::string> messages;  // for standard error, once the display is put back
  try {
    run_program(context);
  } catch (const ProgramEnd& end) {
    status = end.status;
    if (!end.message.empty()) messages.push_back(end.message);
  } catch (const SnapshotFailed& error) {
    messages.push_back(error.what());
    status = exit_status::snapshot_failed;
  } catch (const std::bad_alloc&) {
    messages.push_back("out of memory");
    status = exit_status::internal_failure;
  } catch (const std::exception& error) {
    messages.push_back(std::string("stopped by an unexpected failure: ") + error.what());
    status = exit_status::internal_failure;
  }
  if (recorder && status != exit_status::snapshot_failed) {
    try {
      recorder->take(screen, "end", status);
    } catch (const SnapshotFailed& error) {
      messages.push_back(error.what());
      status = exit_status::snapshot_failed;
    } catch (const std::bad_alloc&) {
      messages.push_back("out of memory");
      status = exit_status::internal_failure;
    }
  }
  if (shown) shown->restore();
  for (const std::string& message : messages) std::fprintf(stderr, "quarnelis: %s\n", message.c_str());
  return status;
}
