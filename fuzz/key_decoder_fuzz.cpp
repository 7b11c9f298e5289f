// The terminal key decoder on any bytes. Beyond not crashing it asserts:
// - every decoding step of a key or a skip takes a length within its input,
//   and at least one byte;
// - fed in chunks of every size from 1 to 17 bytes, all at one moment, the
//   decoder gives the same keys as when fed everything at once;
// - once the escape timeout, and the longer wait for the rest of a terminal's
//   report, have passed, nothing stays held back.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "host/terminal/key_decoder.h"

namespace {

using qn::KeyDecoder;

std::vector<qn::TypedKey> decode_in_chunks(std::string_view bytes, std::size_t chunk) {
  KeyDecoder decoder;
  const auto now = KeyDecoder::Clock::time_point{} + std::chrono::hours(1);
  std::vector<qn::TypedKey> keys;
  const auto drain = [&](KeyDecoder::Clock::time_point at) {
    for (std::size_t guard = 0; guard <= bytes.size() + 1; ++guard) {
      const auto key = decoder.next(at);
      if (!key) return;
      keys.push_back(*key);
    }
    FUZZ_CHECK(false, "more keys than bytes");
  };
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    decoder.feed(bytes.substr(at, chunk), now);
    drain(now);
  }
  const auto later =
      now + std::max(KeyDecoder::default_escape_timeout, KeyDecoder::report_timeout) + std::chrono::milliseconds(1);
  drain(later);
  FUZZ_CHECK(decoder.empty() && !decoder.deadline(), "bytes held back past the escape timeout");
  FUZZ_CHECK(keys.size() <= bytes.size(), "%zu keys from %zu bytes", keys.size(), bytes.size());
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (std::size_t at = 0; at < size; ++at) {
    const qn::DecodeStep step = qn::decode_key(bytes.substr(at));
    if (step.status == qn::DecodeStep::Status::need_more) continue;
    FUZZ_CHECK(step.length >= 1 && step.length <= size - at, "a step of %zu bytes from %zu", step.length, size - at);
  }
  const std::vector<qn::TypedKey> whole = decode_in_chunks(bytes, size == 0 ? 1 : size);
  for (std::size_t chunk = 1; chunk <= 17 && chunk < size; ++chunk) {
    FUZZ_CHECK(decode_in_chunks(bytes, chunk) == whole, "chunks of %zu bytes decode otherwise", chunk);
  }
  return 0;
}
