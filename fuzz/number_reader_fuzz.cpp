// The number reader on any text. Beyond not crashing it asserts:
// - on a plain decimal that strtod reads the same way (sign, digits with one
//   point, an E exponent; at most 19 significant digits; no overflow or
//   underflow), the value is strtod's, bit for bit;
// - a character that cannot continue a number, put behind the text, changes nothing.
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

#include "fuzz_check.h"
#include "screen/parse_number.h"

namespace {

bool same(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (std::isnan(a) && std::isnan(b));
}

int significant_digits(const std::string& text) {
  int count = 0;
  bool leading = true;
  for (const char ch : text) {
    if (ch == 'e' || ch == 'E') break;
    if (ch < '0' || ch > '9') continue;
    if (leading && ch == '0') continue;
    leading = false;
    ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const double value = qn::parse_number(text);
  FUZZ_CHECK(same(qn::parse_number(text + "V"), value), "a trailing V changed the value of '%s'", text.c_str());

  static const std::regex plain(R"([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d{1,6})?)");
  if (size > 200 || !std::regex_match(text, plain) || significant_digits(text) > 19) return 0;
  errno = 0;
  const double expected = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE) return 0;
  FUZZ_CHECK(same(value, expected), "'%s' reads as %.17g, strtod gives %.17g", text.c_str(), value, expected);
  return 0;
}
