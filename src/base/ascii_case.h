#pragma once
#include <string>
#include <string_view>

namespace qn {

// A copy in which a to z become A to Z; every other byte is unchanged (the
// names of DOS files and the program's entries are matched so).
std::string to_upper(std::string_view text);

}  // namespace qn
