/*
 * Turns the words of a design command into a checked DesignRequest, or into a Failure with the
 * usage exit status and a message for the user. parse_design_request works from top to bottom and
 * stops at the first refusal. The design's kind is settled early because the rules for voltage,
 * current and parts depend on it. Outputs come near the end: each path is resolved to a target,
 * and the targets are then compared with each other and with standard output.
 */
#include "commands/design_request.h"

#include <unistd.h>

#include <cctype>
#include <cmath>

#include <variant>

#include "base/output_target.h"
#include "commands/command_arguments.h"
#include "commands/command_status.h"
#include "commands/quoted_value.h"
#include "design/nearest_single.h"
#include "design/parameter_rules.h"

namespace qn {
namespace {

// Options that take a value. One missing here is unknown to the parser, so a new option needs an
// entry as well as the code below that reads it. The transparent std::less<> allows a lookup by
// string_view without building a string.
const std::set<std::string, std::less<>> design_options = {
    "--vout",        "--iload",          "--format",          "--picture",        "--drive-c",    "--pot-table",
    "--ambient",     "--mains-hz",       "--mains-tolerance", "--pot-tolerance",  "--spice",      "--ripple",
    "--transformer", "--transformer-va", "--regulation",      "--regulator",      "--transistor", "--bridge",
    "--suggest",     "--plot",           "--color",           "--sense-resistor",
};
// Options that stand alone, read with flag() and not value().
const std::set<std::string, std::less<>> design_flags = {"--simulate"};

// A number option within [low, high], or the message that refuses it.
std::variant<double, std::string> bounded_number(const CommandArguments& arguments, std::string_view name,
                                                 double fallback, double low, double high, std::string_view accepted) {
  const auto text = arguments.value(name);
  // An absent option gives the fallback without a range check. Some callers pass a fallback
  // outside their own range, such as 0 for a transformer of 1 to 1000; they test that the option
  // is present first, so it is never used.
  if (!text) return fallback;
  const auto number = parse_plain_number(*text);
  // Both limits are themselves accepted. The test for a number comes first, as the comparisons
  // dereference it.
  if (!number || *number < low || *number > high) {
    return std::string(name) + " " + quoted_value(*text) + " is not accepted: give " + std::string(accepted);
  }
  return *number;
}

}  // namespace

// A problem found while resolving the path wins; the target is examined only if there was none. An
// empty text means no problem at both steps.
Expected<void> output_path_writable(const std::filesystem::path& path) {
  const ResolvedOutput resolved = resolve_output_target(path);
  const std::string problem = resolved.problem.empty() ? output_target_problem(resolved.target) : resolved.problem;
  if (problem.empty()) return {};
  return Failure{exit_status::usage, "cannot write " + path.string() + ": " + problem};
}

Expected<DesignRequest> parse_design_request(const std::vector<std::string>& arguments,
                                             const std::optional<std::filesystem::path>& default_drive_c) {
  const auto failure = [](std::string message) { return Failure{exit_status::usage, std::move(message)}; };
  // --suggest takes a count, or stands alone for one.
  std::vector<std::string> spelled;
  // Rewrites the option into one word before parsing: "--suggest 3" becomes "--suggest=3", and the
  // option alone becomes "--suggest=1". The next word is taken only if it begins with a digit, so
  // in "--suggest positive" the design's name stays a word of its own. A count such as "3x" is
  // taken too and refused later, where the number is checked.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--suggest") {
      const bool counted = i + 1 < arguments.size() && !arguments[i + 1].empty() &&
                           std::isdigit(static_cast<unsigned char>(arguments[i + 1].front()));
      // The increment skips the count just joined on; without it the count would be passed on
      // again as a second design name.
      spelled.push_back("--suggest=" + (counted ? arguments[++i] : std::string("1")));
    } else {
      spelled.push_back(arguments[i]);
    }
  }
  const ParsedCommandArguments parsed =
      parse_command_arguments(spelled, design_options, "see quarnelis design --help", design_flags);
  if (!parsed) return failure(parsed.failure().message);
  const CommandArguments& given = *parsed;
  DesignRequest request;
  // Help is answered before anything is required, so it works without a design or a voltage.
  if (given.help) {
    request.show_help = true;
    return request;
  }

  if (given.words.empty()) return failure("name the design: positive, negative or adjustable");
  if (given.words.size() > 1)
    return failure("one design at a time: " + quoted_value(given.words[1]) + " is one too many");
  const auto kind = design_kind_named(given.words.front());
  if (!kind) {
    return failure("unknown design " + quoted_value(given.words.front()) + ": use positive, negative or adjustable");
  }
  request.kind = *kind;

  // The values are rounded to single precision and then meet the entry screens' rules.
  const auto vout_text = given.value("--vout");
  if (!vout_text)
    return failure("--vout is missing: give the output voltage, " + std::string(accepted_voltages(*kind)));
  const auto vout = parse_plain_number(*vout_text);
  // The rule is applied to the rounded value, the same one that is stored below, so a number
  // cannot pass as typed and then break the rule once rounded. The message still quotes what was
  // typed.
  if (!vout || !voltage_accepted(*kind, nearest_single(*vout))) {
    return failure("--vout " + quoted_value(*vout_text) + " is not accepted for the " + design_kind_name(*kind) +
                   " design: give " + accepted_voltages(*kind) + " (volts, a plain number)");
  }
  request.vout = nearest_single(*vout);
  const auto iload_text = given.value("--iload");
  if (!iload_text)
    return failure("--iload is missing: give the load current in amperes, " + std::string(accepted_currents(*kind)));
  const auto iload = parse_plain_number(*iload_text);
  if (!iload || !current_accepted(*kind, nearest_single(*iload))) {
    return failure("--iload " + quoted_value(*iload_text) + " is not accepted for the " + design_kind_name(*kind) +
                   " design: give " + accepted_currents(*kind) + " (amperes, a plain number)");
  }
  request.iload = nearest_single(*iload);

  if (const auto format = given.value("--format")) {
    if (*format == "text") {
      request.format = OutputFormat::text;
    } else if (*format == "json") {
      request.format = OutputFormat::json;
    } else {
      return failure("--format " + quoted_value(*format) + " is not accepted: give text or json");
    }
  }

  const auto ambient = bounded_number(given, "--ambient", 40, -55, 125, "a temperature in °C from -55 to 125");
  // The result holds either the number or the refusal. With the text ruled out here, the
  // std::get<double> that follows cannot throw; the later options repeat this pattern.
  if (const auto* message = std::get_if<std::string>(&ambient)) return failure(*message);
  request.assumptions.ambient_c = std::get<double>(ambient);
  if (const auto hz = given.value("--mains-hz")) {
    // Compared as text, so "50.0" is refused although it is the same number.
    if (*hz != "50" && *hz != "60")
      return failure("--mains-hz " + quoted_value(*hz) + " is not accepted: give 50 or 60");
    request.assumptions.mains_hz = *hz == "50" ? 50 : 60;
  }
  const auto mains = bounded_number(given, "--mains-tolerance", 10, 0, 50, "a percentage from 0 to 50");
  if (const auto* message = std::get_if<std::string>(&mains)) return failure(*message);
  // Options are percentages, the request holds fractions: 10 becomes 0.1. The report multiplies by
  // 100 again.
  request.assumptions.mains_tolerance = std::get<double>(mains) / 100;
  const auto pot = bounded_number(given, "--pot-tolerance", 20, 0, 50, "a percentage from 0 to 50");
  if (const auto* message = std::get_if<std::string>(&pot)) return failure(*message);
  request.assumptions.pot_tolerance = std::get<double>(pot) / 100;

  // Asked for only when given, so that without the option the request keeps its own starting value
  // and the fallback of 1 plays no part.
  if (given.value("--ripple")) {
    const auto ripple = bounded_number(given, "--ripple", 1, 0.05, 50, "the ripple target in volts, 0.05 to 50");
    if (const auto* message = std::get_if<std::string>(&ripple)) return failure(*message);
    request.supply.ripple_v = std::get<double>(ripple);
  }
  const bool has_transformer = given.value("--transformer").has_value();
  // True when exactly one of the two is given: a voltage without a rating, or a rating without a
  // voltage.
  if (has_transformer != given.value("--transformer-va").has_value()) {
    return failure(
        std::string(has_transformer ? "--transformer needs --transformer-va" : "--transformer-va needs --transformer") +
        ": give the secondary in V RMS at full load and the rating in VA");
  }
  if (has_transformer) {
    const auto secondary =
        bounded_number(given, "--transformer", 0, 1, 1000, "the secondary in V RMS at full rated load, 1 to 1000");
    if (const auto* message = std::get_if<std::string>(&secondary)) return failure(*message);
    const auto va = bounded_number(given, "--transformer-va", 0, 0.1, 100000, "the rating in VA, 0.1 to 100000");
    if (const auto* message = std::get_if<std::string>(&va)) return failure(*message);
    request.supply.transformer = SupplyOptions::Transformer{std::get<double>(secondary), std::get<double>(va)};
  }
  // Zero is an accepted regulation, so giving 0 is not the same as leaving the option out, which
  // leaves the field untouched.
  if (given.value("--regulation")) {
    const auto regulation = bounded_number(given, "--regulation", 0, 0, 100, "a percentage from 0 to 100");
    if (const auto* message = std::get_if<std::string>(&regulation)) return failure(*message);
    request.supply.regulation = std::get<double>(regulation) / 100;
  }

  request.parts.regulator = given.value("--regulator");
  request.parts.transistor = given.value("--transistor");
  request.parts.bridge = given.value("--bridge");
  if (const auto sense = given.value("--sense-resistor")) {
    const auto ohms = parse_plain_number(*sense);
    for (const double value : sense_resistor_values()) {
      // Matches within one part in a thousand million and then stores the table's own value, not
      // the typed one. The field starts empty, and if it is still empty after the loop the text
      // was either no number or not in the table.
      if (ohms && std::fabs(*ohms - value) <= 1e-9 * value) request.parts.sense_ohm = value;
    }
    if (!request.parts.sense_ohm) {
      return failure("--sense-resistor " + quoted_value(*sense) +
                     " is not accepted: give an E12 value in ohms from 0.1 to 10 (0.1, 0.12, 0.15 ... 6.8, 8.2, 10)");
    }
  }
  {
    // Tried on a record of the design's voltage, so a part that cannot serve is refused before any work.
    DesignRecord trial;
    trial.kind = *kind;
    trial.output_voltage = request.vout;
    // Whether the tables give a pass transistor is known only once they are
    // read: here only --transistor none takes it away.
    trial.pass_transistor = true;
    // A copy, so that whatever the trial does to the supply options, the request keeps them as the
    // user gave them.
    SupplyOptions supply = request.supply;
    if (std::string problem = apply_part_choice(request.parts, trial, supply); !problem.empty()) {
      // The part as typed, quoted as every refused value is.
      for (const auto& named : {request.parts.regulator, request.parts.transistor, request.parts.bridge}) {
        // An option that was not given leaves `raw` empty, and it must not be searched for: an
        // empty text is found at position 0 of any message, and the null option would then be
        // dereferenced.
        const std::string raw = named ? "'" + *named + "'" : std::string();
        if (const std::size_t at = raw.empty() ? std::string::npos : problem.find(raw); at != std::string::npos) {
          problem.replace(at, raw.size(), quoted_value(*named));
          // One replacement is enough, since the loop stops at the first part whose quoted name
          // occurs in the message.
          break;
        }
      }
      return failure(problem);
    }
  }
  if (const auto count = given.value("--suggest")) {
    const auto number = parse_plain_number(*count);
    // Only whole numbers from 1 to 20 pass: 2.5 differs from its floor of 2 and is refused. The
    // conversion to int below is therefore exact.
    if (!number || *number != std::floor(*number) || *number < 1 || *number > 20) {
      return failure("--suggest " + quoted_value(*count) + " is not accepted: give how many stages, 1 to 20");
    }
    request.suggest = static_cast<int>(*number);
  }

  const auto drive_c = given.value("--drive-c");
  const auto pot_table = given.value("--pot-table");
  // Only the two options exclude each other. A potentiometer table may go together with the
  // default drive C:, and the request then holds both.
  if (drive_c && pot_table) return failure("give --drive-c or --pot-table, not both");
  if (drive_c && drive_c->empty()) return failure("--drive-c needs a directory");
  if (pot_table && pot_table->empty()) return failure("--pot-table needs a file");
  if (pot_table) request.pot_table = std::filesystem::path(*pot_table);
  // The option goes before the default. With neither, only an adjustable design without a table is
  // refused; the other kinds go on with drive_c unset.
  if (drive_c) {
    request.drive_c = *drive_c;
  } else if (default_drive_c) {
    request.drive_c = *default_drive_c;
  } else if (*kind == DesignKind::adjustable && !pot_table) {
    return failure("cannot tell where drive C: is: set HOME, XDG_DATA_HOME or QUARNELIS_DRIVE_C, or give --drive-c");
  }

  // Every output's place is checked before any work, so that none is written
  // when another could not be, and no two land on one file.
  const auto place = [&](const char* option, const std::string& path) -> std::variant<OutputTarget, std::string> {
    // Returns the resolved target, not just a yes, because the comparisons further down need it.
    // The option's name goes into the message, so the user can tell which output was refused.
    const ResolvedOutput resolved = resolve_output_target(path);
    std::string problem = resolved.problem.empty() ? output_target_problem(resolved.target) : resolved.problem;
    if (!problem.empty()) return std::string(option) + " cannot write " + path + ": " + problem;
    return resolved.target;
  };
  std::optional<OutputTarget> picture_place;
  std::optional<OutputTarget> spice_place;
  if (const auto colour = given.value("--color")) {
    if (*colour == "auto") {
      request.colour = ColourChoice::automatic;
    } else if (*colour == "always") {
      request.colour = ColourChoice::always;
    } else if (*colour == "never") {
      request.colour = ColourChoice::never;
    } else {
      return failure("--color " + quoted_value(*colour) + " is not accepted: give auto, always or never");
    }
  }
  if (const auto picture = given.value("--picture")) {
    if (*picture == "-") {
      return failure("--picture - is not accepted: standard output takes the report; give a file name ending in .png");
    }
    const auto checked = place("--picture", *picture);
    if (const auto* message = std::get_if<std::string>(&checked)) return failure(*message);
    picture_place = std::get<OutputTarget>(checked);

    request.picture = std::filesystem::path(*picture);
  }
  if (const auto spice = given.value("--spice")) {
    // A lone "-" is not treated as a path. spice_place then stays empty, and the comparisons below
    // that depend on it are skipped.
    if (*spice != "-") {
      const auto checked = place("--spice", *spice);
      if (const auto* message = std::get_if<std::string>(&checked)) return failure(*message);
      spice_place = std::get<OutputTarget>(checked);
    }
    request.spice = std::filesystem::path(*spice);
  }
  // The resolved targets are compared, not the names as typed. It can only be done once both
  // places are known.
  if (picture_place && spice_place && same_output(*picture_place, *spice_place)) {
    return failure("--spice and --picture name the same file");
  }
  if (const auto plot = given.value("--plot")) {
    const std::string extension = std::filesystem::path(*plot).extension().string();
    // The case matters: ".PNG" is refused. The same extension chooses the plot's format further
    // down.
    if (extension != ".svg" && extension != ".png") {
      return failure("--plot " + quoted_value(*plot) + " is not accepted: give a file name ending in .svg or .png");
    }
    const auto checked = place("--plot", *plot);
    if (const auto* message = std::get_if<std::string>(&checked)) return failure(*message);
    const OutputTarget plot_place = std::get<OutputTarget>(checked);
    if ((picture_place && same_output(*picture_place, plot_place)) ||
        (spice_place && same_output(*spice_place, plot_place))) {
      return failure("--plot names the same file as another output");
    }
    // Applies with --spice - as well, when the netlist goes to standard output.
    if (same_output(plot_place, target_of_descriptor(STDOUT_FILENO))) {
      return failure("--plot names standard output, where the report goes");
    }
    request.plot = std::filesystem::path(*plot);
    request.plot_format = extension == ".png" ? PlotFormat::png : PlotFormat::svg;
  }
  // Standard output takes the report, or the netlist alone with --spice -.
  const OutputTarget standard_output = target_of_descriptor(STDOUT_FILENO);
  // The dash is recognised from the request, because no target was recorded for it.
  const bool netlist_on_standard_output = request.spice && *request.spice == "-";
  if (picture_place && same_output(*picture_place, standard_output)) {
    return failure(std::string("--picture names standard output, where the ") +
                   (netlist_on_standard_output ? "netlist" : "report") + " goes");
  }
  // Concerns a path that leads to standard output. The plain "-" has no place recorded and passes.
  if (spice_place && same_output(*spice_place, standard_output)) {
    return failure("--spice names standard output, where the report goes: --spice - writes the netlist there alone");
  }
  // A file is named for what it holds; a pipe or a device is not a name to judge.
  if (picture_place && picture_place->kind != OutputTarget::Kind::stream &&
      !request.picture->string().ends_with(".png")) {
    return failure("--picture " + quoted_value(request.picture->string()) +
                   " is not accepted: give a file name ending in .png");
  }
  request.simulate = given.flag("--simulate");
  return request;
}

}  // namespace qn
