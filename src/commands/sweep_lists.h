#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"

namespace qn {

// The most designs one sweep makes.
inline constexpr std::size_t sweep_most_designs = 1'000'000;

// The values of a sweep's --vout or --iload: one value (12), a comma list
// (5,9,12) or a range FROM:TO:STEP (0.1:5:0.1), or a comma list of values
// and ranges. A range counts from FROM in steps of STEP and ends at TO when
// a whole number of steps reaches it within the rounding of the steps, so
// 0.1:5:0.1 ends at 5. Each value is rounded to single precision, as the
// design takes it. A bad list fails with status 2 and the one line that
// refuses it, naming `option`.
Expected<std::vector<float>> parse_sweep_list(std::string_view option, std::string_view text);

}  // namespace qn
