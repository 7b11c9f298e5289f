#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "commands/design_request.h"
#include "commands/design_run.h"

namespace qn {

enum class SweepFormat { csv, jsonl };

// How one design of a sweep came out, for the map: its verdict, or refused,
// and the check that gave the verdict.
enum class SweepVerdict { pass, warn, fail, refused };

// The first check whose status is the design's verdict (fail, or warn when
// nothing fails): the one to look at first. None when the design passes.
std::optional<CheckId> deciding_check(const DesignOutcome& outcome);

// One CSV field, quoted when it holds a comma, a quote, a line end or a
// blank at either end; a quote inside is doubled.
std::string csv_field(std::string_view text);

// The CSV's first line, and the line of a design or of one the rules refused.
std::string sweep_csv_header();
std::string sweep_csv_row(const DesignRequest& request, const DesignOutcome& outcome);
std::string sweep_csv_refused(DesignKind kind, float vout, float iload, std::string_view reason);

// The design command's JSON object on one line, and the line of a refused one:
// its design, vout and iload and why, under "refused".
std::string sweep_json_row(const DesignRequest& request, const DesignOutcome& outcome);
std::string sweep_json_refused(DesignKind kind, float vout, float iload, std::string_view reason);

}  // namespace qn
