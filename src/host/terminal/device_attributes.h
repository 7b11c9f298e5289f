#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qn {

// The largest sixel image a terminal shows; a larger one it drops whole.
struct GraphicsLimit {
  int width = 0;
  int height = 0;
  bool operator==(const GraphicsLimit&) const = default;
};

// The terminal's answer to the Primary Device Attributes request "ESC [ c":
// "ESC [ ? 63 ; 1 ; 4 c", whose parameters list what it can do (4: sixels);
// and, before it, its answer to the request for its largest sixel image
// (XTSMGRAPHICS, "ESC [ ? 2 ; 4 ; 0 S"): "ESC [ ? 2 ; 0 ; 1000 ; 1000 S".
struct AttributesScan {
  std::optional<std::vector<int>> answer;       // the parameters, once a whole answer came
  std::optional<GraphicsLimit> graphics_limit;  // a successful answer about sixel images
  bool incomplete = false;                      // the bytes end inside an answer
  std::string other_bytes;                      // everything else, in order: keys typed meanwhile
};

AttributesScan scan_device_attributes(std::string_view bytes);

// Whether an answer says the terminal shows sixel images.
bool attributes_have_sixels(const std::vector<int>& answer);

struct AttributesReply {
  std::optional<std::vector<int>> answer;       // nullopt: no answer in time, or none that made sense
  std::optional<GraphicsLimit> graphics_limit;  // nullopt: the terminal did not say
  std::string other_bytes;                      // to be read as keys
};

// Asks the terminal on `fd` (in raw mode) and waits up to `timeout` for the
// answer; with `graphics_limit`, for its largest sixel image as well, asked
// first so that the attributes' answer, which every terminal gives, ends the
// wait. An answer that comes later is dropped by the key decoder.
AttributesReply ask_device_attributes(int fd, std::chrono::milliseconds timeout, bool graphics_limit = false);

}  // namespace qn
