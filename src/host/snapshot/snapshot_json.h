#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "screen/screen.h"

namespace qn {

// The JSON form of a snapshot: the screen's cells, cursor and colours as
// they stand, for scripts and tests to read.
std::string snapshot_json(const Screen& screen, int sequence, std::string_view reason, std::optional<int> exit_status);

}  // namespace qn
