// The design command's whole path in-process, from its options to the text
// report, the JSON report and the netlist; the simulator never runs. The
// input is the argument list, one argument a line (or between NUL bytes).
// The places an option names (--drive-c, --pot-table, --picture, --spice)
// are made the target's own, so the design reads a known table and nothing
// outside is touched. Beyond not crashing it asserts that a refusal is one
// line, that the text ends with the verdict the checks give, that the JSON
// parses back with that verdict and every check, and that the netlist is whole.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "commands/design_report.h"
#include "commands/design_request.h"
#include "commands/design_run.h"
#include "fuzz_check.h"
#include "netlist/spice_netlist.h"

namespace {

namespace fs = std::filesystem;

// A drive C: with a short table, for the whole process (libFuzzer may end it
// without running destructors, so a fresh start clears what a last one left).
class Places {
 public:
  Places() : root_(fs::temp_directory_path() / ("quarnelis-design-fuzz-" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_ / "c" / "KALDORIN");
    std::ofstream table(table_path(), std::ios::binary);
    for (const double ohms : {100.0, 470.0, 1000.0, 2200.0, 4700.0, 10000.0, 1e5, 1e6}) {
      table.write(reinterpret_cast<const char*>(&ohms), sizeof ohms);
    }
  }
  ~Places() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  Places(const Places&) = delete;
  Places& operator=(const Places&) = delete;

  fs::path drive_c() const { return root_ / "c"; }
  fs::path table_path() const { return root_ / "c" / "KALDORIN" / "POTARRAY.DAT"; }

  // What stands in for the value of an option that names a place; the value
  // itself when the option names none, or when it is empty.
  std::string in_place_of(std::string_view option, const std::string& value) const {
    if (value.empty()) return value;  // refused as it is
    if (option == "--drive-c") return drive_c().string();
    if (option == "--pot-table") return table_path().string();
    if (option == "--picture") return (root_ / "stage.png").string();
    if (option == "--spice") return value == "-" ? value : (root_ / "stage.cir").string();
    return value;
  }

 private:
  fs::path root_;
};

const Places& places() {
  static const Places made;
  return made;
}

std::vector<std::string> arguments_of(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments(1);
  for (std::size_t i = 0; i < size; ++i) {
    const char byte = static_cast<char>(data[i]);
    if (byte == '\n' || byte == '\0') {
      arguments.emplace_back();
    } else {
      arguments.back() += byte;
    }
  }
  const Places& own = places();
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string& argument = arguments[i];
    if (const std::size_t equals = argument.find('='); argument.starts_with("--") && equals != std::string::npos) {
      argument =
          argument.substr(0, equals + 1) + own.in_place_of(argument.substr(0, equals), argument.substr(equals + 1));
    } else if (i + 1 < arguments.size()) {
      arguments[i + 1] = own.in_place_of(argument, arguments[i + 1]);
    }
  }
  return arguments;
}

bool one_line(const std::string& text) { return !text.empty() && text.find('\n') == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const qn::Expected<qn::DesignRequest> parsed = qn::parse_design_request(arguments_of(data, size), places().drive_c());
  if (!parsed) {
    const qn::Failure& refusal = parsed.failure();
    FUZZ_CHECK(refusal.status == 2, "a refusal of status %d", refusal.status);
    FUZZ_CHECK(one_line(refusal.message), "a refusal of %zu bytes: '%s'", refusal.message.size(),
               refusal.message.c_str());
    return 0;
  }
  const qn::DesignRequest& request = *parsed;
  if (request.show_help) return 0;

  const qn::Expected<qn::DesignOutcome> run = qn::run_design(request);
  if (!run) {
    const qn::Failure& failure = run.failure();
    FUZZ_CHECK(failure.status == 1 || failure.status == 6, "status %d", failure.status);
    FUZZ_CHECK(one_line(failure.message), "'%s'", failure.message.c_str());
    return 0;
  }
  const qn::DesignOutcome& outcome = *run;
  const std::string verdict(qn::check_status_name(outcome.verdict));
  FUZZ_CHECK(outcome.verdict == qn::overall_verdict(outcome.checks), "verdict %s", verdict.c_str());

  const std::string text = qn::design_report_text(request, outcome, {});
  FUZZ_CHECK(text.ends_with("\nVerdict: " + verdict + "\n"), "the text ends '%s'",
             text.substr(text.size() > 40 ? text.size() - 40 : 0).c_str());

  const nlohmann::json report = nlohmann::json::parse(qn::design_report_json(request, outcome));
  FUZZ_CHECK(report["format_version"] == 2, "format_version");
  FUZZ_CHECK(report["verdict"] == verdict, "the JSON's verdict");
  FUZZ_CHECK(report["checks"].size() == outcome.checks.size(), "%zu checks in JSON of %zu", report["checks"].size(),
             outcome.checks.size());

  const std::string netlist = qn::spice_netlist(outcome.model, outcome.record, request.assumptions);
  FUZZ_CHECK(netlist.starts_with("* Quarnelis") && netlist.ends_with("\n.end\n"), "a netlist cut short");
  return 0;
}
