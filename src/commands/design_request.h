#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/expected.h"
#include "design/design_kind.h"
#include "design/design_model.h"
#include "design/part_choice.h"
#include "plot/supply_plot.h"

namespace qn {

enum class OutputFormat { text, json };
enum class ColourChoice { automatic, always, never };

// Everything `quarnelis design` was asked for, checked.
struct DesignRequest {
  DesignKind kind = DesignKind::positive;
  float vout = 0;
  float iload = 0;
  OutputFormat format = OutputFormat::text;
  ColourChoice colour = ColourChoice::automatic;
  std::optional<std::filesystem::path> picture;
  std::optional<std::filesystem::path> spice;  // the netlist's file; "-" for standard output
  bool simulate = false;
  std::filesystem::path drive_c;
  std::optional<std::filesystem::path> pot_table;
  Assumptions assumptions;
  SupplyOptions supply;  // the ripple target, the user's transformer, the regulation
  PartChoice parts;      // --regulator, --transistor, --bridge
  int suggest = 0;       // how many stages the search of the part table reports (0: none)
  std::optional<std::filesystem::path> plot;
  PlotFormat plot_format = PlotFormat::svg;
  bool show_help = false;
};

// `default_drive_c` is where drive C: lies when --drive-c is not given (none: unknown).
// A refusal is status 2 with one line naming the option and what is accepted.
Expected<DesignRequest> parse_design_request(const std::vector<std::string>& arguments,
                                             const std::optional<std::filesystem::path>& default_drive_c);

// An output file can be made at `path`: its directory exists and can be
// written, and `path` is not a directory. Else the usage error "cannot write
// PATH: why".
Expected<void> output_path_writable(const std::filesystem::path& path);

}  // namespace qn
