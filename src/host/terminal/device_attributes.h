#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qn {

// The terminal's answer to the Primary Device Attributes request "ESC [ c":
// "ESC [ ? 63 ; 1 ; 4 c", whose parameters list what it can do (4: sixels).
struct AttributesScan {
  std::optional<std::vector<int>> answer;  // the parameters, once a whole answer came
  bool incomplete = false;                 // the bytes end inside an answer
  std::string other_bytes;                 // everything else, in order: keys typed meanwhile
};

AttributesScan scan_device_attributes(std::string_view bytes);

// Whether an answer says the terminal shows sixel images.
bool attributes_have_sixels(const std::vector<int>& answer);

struct AttributesReply {
  std::optional<std::vector<int>> answer;  // nullopt: no answer in time, or none that made sense
  std::string other_bytes;                 // to be read as keys
};

// Asks the terminal on `fd` (in raw mode) and waits up to `timeout` for the
// answer. An answer that comes later is dropped by the key decoder.
AttributesReply ask_device_attributes(int fd, std::chrono::milliseconds timeout);

}  // namespace qn
