#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "design/design_model.h"

namespace qn {

enum class CheckStatus { pass, warn, fail, info };

std::string_view check_status_name(CheckStatus status);

// Every check, in the order the report gives them.
enum class CheckId {
  transformer,
  input_range,
  input_max,
  headroom,
  reservoir,
  bridge,
  regulator_current,
  regulator_heat,
  pass_transistor_current,
  pass_transistor_heat,
  sense_resistor,
  emitter_resistors,
  diode_rating,
  minimum_load,
  pot_reach,
  fixed_r2,
};

// Each check's name as the reports, the search and the sweep write it,
// indexed by its id.
inline constexpr std::array<std::string_view, 16> check_id_names{
    "transformer",
    "input-range",
    "input-max",
    "headroom",
    "reservoir",
    "bridge",
    "regulator-current",
    "regulator-heat",
    "pass-transistor-current",
    "pass-transistor-heat",
    "sense-resistor",
    "emitter-resistors",
    "diode-rating",
    "minimum-load",
    "pot-reach",
    "fixed-r2",
};
static_assert(check_id_names.size() == static_cast<std::size_t>(CheckId::fixed_r2) + 1);

std::string_view check_id_name(CheckId id);
// The check a name stands for; none for a name no check has.
std::optional<CheckId> check_id_named(std::string_view name);

// One named figure of a check: a number, none where it does not apply (null
// in JSON), a yes or no, or a part's name.
struct CheckFigure {
  using Value = std::variant<std::monostate, double, bool, std::string>;
  std::string_view key;  // e.g. "value_v", "heatsink_c_per_w"
  Value value;

  CheckFigure(std::string_view name, std::optional<double> number)
      : key(name), value(number ? Value(*number) : Value()) {}
  CheckFigure(std::string_view name, double number) : key(name), value(number) {}
  CheckFigure(std::string_view name, bool flag) : key(name), value(flag) {}
  CheckFigure(std::string_view name, std::string text) : key(name), value(std::move(text)) {}

  // The number, when the figure is one.
  std::optional<double> number() const {
    if (const double* n = std::get_if<double>(&value)) return *n;
    return std::nullopt;
  }
};

struct CheckResult {
  CheckId id = CheckId::transformer;
  CheckStatus status = CheckStatus::info;
  std::string summary;  // the figures in words and what to do about them
  std::vector<CheckFigure> figures;
};

// Every check that applies to the design, in a fixed order: the supply, input
// limits, headroom, currents, heat, ratings. Pure: reads only its arguments.
// Currents a simulation measured (the largest mean of its mains levels),
// graded beside the model's by the same rules.
struct MeasuredCurrents {
  std::optional<double> regulator_a = std::nullopt;
  std::optional<double> collector_a = std::nullopt;  // in Q1, or in the one of two in parallel that carries more
};

std::vector<CheckResult> check_design(const DesignModel& model, const DesignRecord& record,
                                      const Assumptions& assumptions, const MeasuredCurrents& measured = {});

// "fail" if a check fails, else "warn" if one warns, else "pass".
CheckStatus overall_verdict(const std::vector<CheckResult>& checks);

}  // namespace qn
