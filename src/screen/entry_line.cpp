#include "screen/entry_line.h"

namespace qn {

std::optional<std::string> split_entry_line(std::string_view line) {
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::string();

  if (line[start] == '"') {
    const std::size_t close = line.find('"', start + 1);
    if (close == std::string_view::npos) return std::string(line.substr(start + 1));
    if (line.find_first_not_of(' ', close + 1) != std::string_view::npos) return std::nullopt;
    return std::string(line.substr(start + 1, close - start - 1));
  }

  // Only one item is asked for, so a comma means more was typed than wanted.
  if (line.find(',', start) != std::string_view::npos) return std::nullopt;
  const std::size_t last = line.find_last_not_of(' ');
  return std::string(line.substr(start, last - start + 1));
}

}  // namespace qn
