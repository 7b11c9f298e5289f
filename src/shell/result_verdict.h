#pragma once
#include <string>

#include "design/design_kind.h"
#include "design/design_record.h"

namespace qn {

// The checks' verdict on a design the program drew, in one line for beside
// the result screen: "checks: fail — regulator-heat: 1.08 W in the 78L12 at
// high mains (quarnelis design positive --vout 12 --iload 0.1)". Empty for a
// record that names parts the checks do not know.
std::string result_verdict_line(const DesignRecord& record);

}  // namespace qn
