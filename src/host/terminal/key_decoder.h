#pragma once
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "screen/key.h"

namespace qn {

// One thing typed at the terminal: a key, or something no PC keyboard could
// deliver (a character code page 437 lacks, Shift-Tab), which is answered with the bell.
struct TypedKey {
  Key key{};
  bool refused = false;

  static constexpr TypedKey of(Key k) { return TypedKey{k, false}; }
  static constexpr TypedKey refusal() { return TypedKey{Key{}, true}; }
  constexpr bool operator==(const TypedKey&) const = default;
};

// What the bytes at the front of the input make.
struct DecodeStep {
  enum class Status {
    key,        // `key` is complete and took `length` bytes
    need_more,  // the bytes so far begin a sequence that is not finished yet
    skip,       // `length` bytes of a sequence that stands for no key
  };
  Status status = Status::need_more;
  std::size_t length = 0;
  TypedKey key{};
};

// Decodes the first key of `bytes` (not empty): xterm's CSI and SS3 keys with
// their modifier parameter, the rxvt and Linux console variants, C0 control
// bytes and UTF-8 text mapped to code page 437.
DecodeStep decode_key(std::string_view bytes);

// How many bytes at the start of `bytes` are an unfinished report from the
// terminal ("ESC [ ?" and its parameters so far, all of `bytes`); 0 if they are not.
std::size_t unfinished_report_length(std::string_view bytes);

// Keys from a stream of terminal bytes. A lone Esc and the start of an escape
// sequence look alike; bytes that could still become a sequence are held back
// until `escape_timeout` passes without the rest arriving. Time is passed in.
class KeyDecoder {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds default_escape_timeout{50};
  // How long the rest of a report the terminal began may take; then what came is dropped.
  static constexpr std::chrono::milliseconds report_timeout{1000};

  explicit KeyDecoder(std::chrono::milliseconds escape_timeout = default_escape_timeout)
      : escape_timeout_(escape_timeout) {}

  void feed(std::string_view bytes, Clock::time_point now);
  // The next key: a complete one, or what the held-back bytes stand for once
  // their time is up at `now`.
  std::optional<TypedKey> next(Clock::time_point now);
  // When the held-back bytes resolve by themselves; nullopt when none are held.
  std::optional<Clock::time_point> deadline() const;
  bool empty() const { return pending_.empty(); }
  void clear() {
    pending_.clear();
    overlong_ = 0;
  }

 private:
  std::string pending_;
  char overlong_ = 0;  // '[' or 'O' while the rest of a sequence that ran on is dropped
  Clock::time_point last_byte_{};
  std::chrono::milliseconds escape_timeout_;
};

}  // namespace qn
