/*
 * Runs the design command from its arguments to its exit status. A request is parsed and designed,
 * then optionally simulated, which can replace the checks and the verdict; only after that are the
 * picture, netlist and plot made, since the plot draws on the simulated result. Files are written
 * before anything goes to standard output, so a file that fails leaves no report behind. Notes
 * about the simulator or the plot wait until the output is out, and the exit status is settled
 * last.
 */
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "base/atomic_file.h"
#include "commands/command_messages.h"
#include "commands/command_status.h"
#include "commands/commands.h"
#include "commands/design_plot.h"
#include "commands/design_report.h"
#include "commands/design_request.h"
#include "commands/design_run.h"
#include "commands/plot_rendering.h"
#include "commands/result_picture.h"
#include "commands/standard_output.h"
#include "netlist/design_simulation.h"
#include "netlist/spice_netlist.h"

namespace qn {
namespace {

// Only text, printed as it stands for --help: no limit, default or status is set here, so a change
// to one elsewhere has to be repeated in these lines by hand.
constexpr const char* design_help =
    "Usage: quarnelis design positive|negative|adjustable --vout V --iload A\n"
    "                 [--format text|json] [--color auto|always|never]\n"
    "                 [--picture FILE.png] [--drive-c DIR | --pot-table FILE]\n"
    "                 [--ambient C] [--mains-hz 50|60] [--mains-tolerance PCT]\n"
    "                 [--pot-tolerance PCT] [--ripple V]\n"
    "                 [--transformer V --transformer-va VA] [--regulation PCT]\n"
    "                 [--regulator PART] [--transistor PART|2xPART|none]\n"
    "                 [--bridge PART] [--sense-resistor OHMS] [--suggest [N]]\n"
    "                 [--spice FILE.cir|-] [--simulate] [--plot FILE.svg|FILE.png]\n"
    "\n"
    "Designs a regulator stage as the interactive program does, designs the supply\n"
    "that feeds it from the mains (transformer, bridge, reservoir), solves the\n"
    "rectifier at low, nominal and high mains, prints the bill of materials and\n"
    "the parts list, and checks the stage: input limits, headroom, currents, heat\n"
    "and ratings.\n"
    "\n"
    "  positive          fixed positive (78xx): --vout 5, 9, 12, 15 or 24\n"
    "                    and --iload 1e-7 to 11\n"
    "  negative          fixed negative (79xx): --vout -5, -9, -12, -15 or -24\n"
    "                    and --iload 1e-7 to 16\n"
    "  adjustable        adjustable (LM317): --vout 1.2 to 37; --iload 1e-7 to 11\n"
    "  --vout V          the output voltage, a plain number of volts\n"
    "  --iload A         the most load current, a plain number of amperes\n"
    "  --format FORMAT   text (the default) or json\n"
    "  --color WHEN      auto (the default: on a terminal, unless NO_COLOR is set\n"
    "                    and not empty or TERM is dumb), always or never\n"
    "  --picture FILE    also write the result screen as a PNG picture\n"
    "  --drive-c DIR     the directory that stands for drive C: (the adjustable\n"
    "                    design reads C:\\KALDORIN\\POTARRAY.DAT there); default\n"
    "                    as for the interactive program\n"
    "  --pot-table FILE  read the potentiometer table from FILE instead\n"
    "  --ambient C       ambient temperature in \u00b0C, -55 to 125 (default 40)\n"
    "  --mains-hz HZ     mains frequency, 50 or 60 (default 50)\n"
    "  --mains-tolerance PCT   mains variation, \u00b1 0 to 50 % (default 10)\n"
    "  --pot-tolerance PCT     potentiometer tolerance, \u00b1 0 to 50 % (default 20)\n"
    "  --ripple V        the reservoir's ripple target, 0.05 to 50 V (default the\n"
    "                    larger of 1 V and a tenth of the input the stage needs)\n"
    "  --transformer V   check this transformer (with --transformer-va) instead of\n"
    "                    choosing one: its secondary in V RMS at full rated load,\n"
    "                    1 to 1000\n"
    "  --transformer-va VA     its rating, 0.1 to 100000 VA (with --transformer)\n"
    "  --regulation PCT  the transformer's regulation, 0 to 100 % (default an\n"
    "                    assumed law, 28 % at 7 VA falling to 10 % at 500 VA)\n"
    "                    Percentages are given in percent; JSON reports them as\n"
    "                    fractions.\n"
    "  --regulator PART  use this regulator instead of the tables' (one of the\n"
    "                    design's kind and, for the fixed designs, its voltage)\n"
    "  --transistor PART|2xPART|none  this pass transistor (PNP for the positive\n"
    "                    designs, NPN for the negative), two of it in parallel,\n"
    "                    each with an emitter resistor (2xMJ2955), or none\n"
    "  --bridge PART     this bridge: 1N4004 or 1N5404 (four of them), GBU8G,\n"
    "                    KBPC2504 or KBPC3504\n"
    "  --sense-resistor OHMS   the resistor that turns the pass transistor on (R1,\n"
    "                    R3 in the adjustable design) instead of the tables' 0.6:\n"
    "                    an E12 value from 0.1 to 10; only with a pass transistor\n"
    "  --suggest [N]     also search the part table for the N stages (1 to 20,\n"
    "                    default 1) that work best: no check failing, least heat,\n"
    "                    fewest parts; the exit status stays the tables' design's.\n"
    "                    Where the regulator carries too much through 0.6 \u03a9, a\n"
    "                    stage is tried again with the smallest sense resistor\n"
    "                    that leaves it half its rating\n"
    "  --spice FILE      also write the stage as a SPICE netlist for ngspice;\n"
    "                    - writes it to standard output instead of the report\n"
    "  --simulate        simulate the stage in ngspice at low, nominal and high\n"
    "                    mains until the reservoir settles and report the figures\n"
    "                    beside the checks; an output that falls (dropout or\n"
    "                    current limit) fails the design, and the simulated\n"
    "                    currents are graded as the checks grade them\n"
    "  --plot FILE       also draw the supply over two mains cycles at its four\n"
    "                    operating points, as SVG or PNG by the file's name; with\n"
    "                    --simulate, ngspice's low mains waveforms over them\n"
    "\n"
    "Exit status:\n"
    "  0  designed, and no check fails (some may warn)\n"
    "  1  Path not found: drive C: has no KALDORIN directory\n"
    "  2  a bad command line, or an output that cannot be made or shares a file\n"
    "     with another; nothing is written\n"
    "  4  the picture or the netlist could not be written; neither file is changed\n"
    "  5  designed, and at least one check fails (the output is complete)\n"
    "  6  the potentiometer table gives no value above R2 or cannot be read\n"
    "  7  --simulate could not run the simulator (the rest of the output is complete)\n"
    "  8  standard output could not be written\n";

// Colour and wrapping for a person at a terminal; plain lines for a file or a pipe.
// Colour as --color asks: by default only for a terminal that shows colour
// and when NO_COLOR is unset or empty, as its convention has it.
TextStyle text_style(ColourChoice choice) {
  TextStyle style;
  const bool terminal = ::isatty(STDOUT_FILENO) == 1;
  const char* no_colour = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  // An empty NO_COLOR counts as unset, and an unset TERM does not count as dumb: on a terminal
  // with neither variable, colour is on.
  const bool colour_terminal = terminal && !(no_colour && *no_colour) && !(term && std::string_view(term) == "dumb");
  // The terminal matters only to the automatic choice: "always" colours a pipe too, and "never"
  // matches neither side and gives false.
  style.colour = choice == ColourChoice::always || (choice == ColourChoice::automatic && colour_terminal);
  struct winsize size {};
  // The width keeps TextStyle's own default when output is not a terminal, the query fails, or the
  // terminal reports 0 columns, as some do when they do not know their size.
  if (terminal && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) style.columns = size.ws_col;
  return style;
}

}  // namespace

// Works in stages, each returning its own status on failure: parse, design, simulate, write files,
// write standard output. A failed simulation is the exception: its message is kept and the later
// stages still run, so the user gets the rest of the output. When several things go wrong, the
// stage that returns first decides the status: an unwritten file comes before failed standard
// output, that before the simulator, and the simulator before a failing check.
int run_design_command(const std::vector<std::string>& arguments,
                       const std::optional<std::filesystem::path>& default_drive_c) {
  const Expected<DesignRequest> parsed = parse_design_request(arguments, default_drive_c);
  if (!parsed) return command_error("design", parsed.failure().status, parsed.failure().message);
  const DesignRequest& request = *parsed;
  // Help is answered before any design work, so it needs no drive C: and touches no file.
  if (request.show_help) {
    if (!write_standard_output(design_help)) {
      return command_error("design", exit_status::output_failed, "cannot write to standard output");
    }
    return exit_status::ok;
  }

  // Started ahead of the design and the simulation, so that loading can go on while they run. The
  // future is kept in a named variable until the function returns; a discarded one would be
  // destroyed on this line, which for a future from std::async means waiting here. Without --plot
  // it is an empty future, which is harmless to destroy.
  const std::future<void> plot_module_loading = request.plot ? begin_loading_plot_module() : std::future<void>();
  Expected<DesignOutcome> run = run_design(request);
  if (!run) return command_error("design", run.failure().status, run.failure().message);
  // Moved into a variable that can be changed, because a simulation below replaces the checks and
  // the verdict.
  DesignOutcome outcome = std::move(run).value();

  // The simulation comes first, for the plot draws its curves and its verdict.
  std::optional<std::string> simulator_trouble;
  std::optional<std::string> plot_trouble;  // why a plot after the simulation lacks its curves
  if (request.simulate) {
    // The last argument tells the simulation whether a plot was asked for, the one use made here
    // of its waveforms.
    DesignSimulation simulation =
        simulate_design(outcome.model, outcome.record, request.assumptions, {}, request.plot.has_value());
    if (simulation.failure) {
      // Kept for later instead of returned at once. outcome.simulation stays empty on this path,
      // so the plot gets no simulated curves, and the checks and verdict remain those of
      // run_design.
      simulator_trouble = "cannot simulate: " + *simulation.failure;
      if (request.plot) *simulator_trouble += "; the plot shows the solver's curves alone";
    } else {
      // Missing waveforms cost only the curves in the plot. The simulated figures are still good,
      // so grading goes on below and the exit status is not affected.
      if (request.plot && simulation.waveform_failure) {
        plot_trouble = "the plot shows the solver's curves alone: " + *simulation.waveform_failure;
      }
      // The simulated currents are graded by the checks' own rules.
      outcome.checks = check_design(outcome.model, outcome.record, request.assumptions, simulated_currents(simulation));
      // Worked out afresh from the new checks, and before the simulation's own failures are looked
      // at: those can only turn the verdict to fail, never lift it. A stage whose checks all pass
      // still fails if its simulated output falls.
      outcome.verdict = overall_verdict(outcome.checks);
      outcome.simulation_failures = simulation_failures(outcome.model, simulation);
      if (!outcome.simulation_failures.empty()) outcome.verdict = CheckStatus::fail;
      // Moved last, since simulated_currents and simulation_failures above still read from it.
      outcome.simulation = std::move(simulation);
    }
  }

  // The picture and the netlist are written together: neither is left in
  // place when the other cannot be written.
  std::string netlist;
  std::string plot;  // held until written, as the output only points at it
  // Making the contents is covered as well as writing them: an exception from the netlist or the
  // plot ends in the same status as a failed write, before any file has been handed over.
  try {
    if (request.spice) netlist = spice_netlist(outcome.model, outcome.record, request.assumptions);
    std::vector<OutputFile> outputs;
    if (request.picture) {
      // The picture is drawn only when write_files_together calls this function. It captures by
      // reference, which holds because request and outcome outlive that call.
      outputs.push_back(
          {*request.picture, [&](std::FILE* file) { write_result_picture(outcome.record, file, *request.picture); }});
    }
    // "-" is no file name here: that netlist is kept out of the list and goes to standard output
    // further down.
    if (request.spice && *request.spice != "-") outputs.push_back(OutputFile::holding(*request.spice, netlist));
    if (request.plot) {
      // Must come after the simulation, as design_plot reads both the final verdict and the
      // waveforms from outcome.
      plot = render_plot_in_module(design_plot(request, outcome), request.plot_format);
      outputs.push_back(OutputFile::holding(*request.plot, plot));
    }
    write_files_together(outputs);
  } catch (const std::exception& error) {
    // Nothing has gone to standard output yet, so a script sees either the error or the report,
    // not both.
    return command_error("design", exit_status::output_not_written, error.what());
  }

  // The netlist on standard output stands alone, for a pipe into the simulator.
  if (request.spice && *request.spice == "-") {
    if (!write_standard_output(netlist)) {
      return command_error("design", exit_status::output_failed, "cannot write to standard output");
    }
    // Called for its message alone: the status it hands back is dropped, and the run goes on to
    // the real one.
    if (plot_trouble) command_error("design", exit_status::ok, *plot_trouble);
    // Comes before the verdict: a design that fails a check and could not be simulated returns
    // simulator_failed, not checks_failed.
    if (simulator_trouble) return command_error("design", exit_status::simulator_failed, *simulator_trouble);
    return outcome.verdict == CheckStatus::fail ? exit_status::checks_failed : exit_status::ok;
  }

  // text_style is asked only for the text report, so --color and the terminal's width have no
  // effect on JSON.
  const std::string report = request.format == OutputFormat::json
                                 ? design_report_json(request, outcome)
                                 : design_report_text(request, outcome, text_style(request.colour));
  // Tested before the verdict, since a report that did not arrive makes its result useless to the
  // caller.
  if (!write_standard_output(report)) {
    return command_error("design", exit_status::output_failed, "cannot write to standard output");
  }
  if (plot_trouble) command_error("design", exit_status::ok, *plot_trouble);
  if (simulator_trouble) return command_error("design", exit_status::simulator_failed, *simulator_trouble);
  // Only fail changes the status; a verdict that merely warns still returns ok.
  return outcome.verdict == CheckStatus::fail ? exit_status::checks_failed : exit_status::ok;
}

}  // namespace qn
