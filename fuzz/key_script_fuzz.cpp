// The key-script parser on any bytes. Beyond not crashing it asserts: every
// error is one line, "key script, character N: ...", with N within the
// script; a script never gives more keys than it has bytes; and a script that
// parses gives the same keys again with line breaks before and after it.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz_check.h"
#include "screen/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  const auto parsed = qn::parse_key_script(script);
  if (const auto* error = std::get_if<qn::KeyScriptError>(&parsed)) {
    const std::string& message = error->message;
    const std::string prefix = "key script, character ";
    FUZZ_CHECK(message.rfind(prefix, 0) == 0, "message '%s'", message.c_str());
    std::size_t digits_end = prefix.size();
    unsigned long long at = 0;
    while (digits_end < message.size() && message[digits_end] >= '0' && message[digits_end] <= '9') {
      at = at * 10 + static_cast<unsigned>(message[digits_end++] - '0');
    }
    FUZZ_CHECK(digits_end > prefix.size() && message.compare(digits_end, 2, ": ") == 0, "message '%s'",
               message.c_str());
    FUZZ_CHECK(at >= 1 && at <= size, "character %llu of a %zu-byte script", at, size);
    FUZZ_CHECK(message.find('\n') == std::string::npos && message.find('\r') == std::string::npos,
               "a message of more than one line: '%s'", message.c_str());
    return 0;
  }
  const auto& keys = std::get<std::vector<qn::Key>>(parsed);
  FUZZ_CHECK(keys.size() <= size, "%zu keys from %zu bytes", keys.size(), size);
  // Line breaks before and after the script are skipped.
  const auto again = qn::parse_key_script("\n" + std::string(script) + "\r\n");
  FUZZ_CHECK(std::holds_alternative<std::vector<qn::Key>>(again), "line breaks around the script made it fail");
  FUZZ_CHECK(std::get<std::vector<qn::Key>>(again) == keys, "line breaks around the script changed its keys");
  return 0;
}
