// The value list that table write reads, from any text. Beyond not crashing
// it asserts that a good list holds values the search takes, strictly
// ascending and within the limit, and is encoded record for record; and that
// a refusal names one line of the text (or says the list holds no values).
#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/table_values.h"
#include "design/potentiometer_table.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const qn::Expected<std::vector<double>> parsed = qn::parse_table_values(text);
  if (!parsed) {
    const std::string& error = parsed.failure().message;
    FUZZ_CHECK(parsed.failure().status == 2, "a refusal of status %d", parsed.failure().status);
    FUZZ_CHECK(error.find('\n') == std::string::npos, "a refusal of more than one line");
    if (error == "it holds no values") return 0;
    FUZZ_CHECK(error.starts_with("line "), "'%s'", error.c_str());
    const unsigned long line = std::stoul(error.substr(5));
    const auto lines = static_cast<unsigned long>(std::count(text.begin(), text.end(), '\n')) + 1;
    FUZZ_CHECK(line >= 1 && line <= lines, "line %lu of %lu", line, lines);
    return 0;
  }
  const std::vector<double>& values = *parsed;
  FUZZ_CHECK(!values.empty() && values.size() <= qn::most_table_values, "%zu values", values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double value = values[i];
    FUZZ_CHECK(qn::record_refusal(value).empty(), "value %zu, %g, %s", i + 1, value, qn::record_refusal(value).c_str());
    FUZZ_CHECK(i == 0 || value > values[i - 1], "value %zu, %g, not above %g", i + 1, value, values[i - 1]);
  }
  const std::string bytes = qn::encode_table(values);
  FUZZ_CHECK(bytes.size() == values.size() * 8, "%zu bytes for %zu values", bytes.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::uint64_t bits = 0;
    for (int b = 7; b >= 0; --b)
      bits = bits << 8 | static_cast<std::uint8_t>(bytes[i * 8 + static_cast<std::size_t>(b)]);
    FUZZ_CHECK(std::bit_cast<double>(bits) == values[i], "record %zu", i + 1);
  }
  return 0;
}
