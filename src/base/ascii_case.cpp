/*
 * Shifts ASCII letters to upper case arithmetically, so the locale has no say.
 */
#include "base/ascii_case.h"

namespace qn {

std::string to_upper(std::string_view text) {
  std::string result(text);
  for (char& ch : result) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return result;
}

}  // namespace qn
