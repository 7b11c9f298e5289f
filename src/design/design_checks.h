#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_model.h"

namespace qn {

enum class CheckStatus { pass, warn, fail, info };

std::string_view check_status_name(CheckStatus status);

// One named figure of a check; none where the figure does not apply.
struct CheckFigure {
  std::string_view key;  // e.g. "value_v", "heatsink_c_per_w"
  std::optional<double> value;
};

struct CheckResult {
  std::string_view id;  // e.g. "headroom"
  CheckStatus status = CheckStatus::info;
  std::string summary;  // the figures in words and what to do about them
  std::vector<CheckFigure> figures;
};

// Every check that applies to the design, in a fixed order: input limits,
// headroom, ripple, currents, heat, ratings. Pure: reads only its arguments.
std::vector<CheckResult> check_design(const DesignModel& model, const DesignRecord& record,
                                      const Assumptions& assumptions);

// "fail" if a check fails, else "warn" if one warns, else "pass".
CheckStatus overall_verdict(const std::vector<CheckResult>& checks);

}  // namespace qn
