#pragma once
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "screen/host.h"
#include "screen/key_script.h"
#include "screen/program_end.h"
#include "screen/screen.h"

namespace qn::testing {

// A host for tests: keys come from a key script; running out of keys ends
// the run like a scripted run does (exit status 3).
class FakeHost : public Host {
 public:
  FakeHost() = default;
  explicit FakeHost(std::string_view script) { type(script); }

  void type(std::string_view script) {
    auto parsed = parse_key_script(script);
    if (auto* error = std::get_if<KeyScriptError>(&parsed)) throw std::invalid_argument(error->message);
    for (Key key : std::get<std::vector<Key>>(parsed)) keys.push_back(key);
  }

  void show(const Screen&) override { ++shows; }
  Key read_key() override {
    if (keys.empty()) throw ProgramEnd{exit_status::keys_ran_out};
    Key key = keys.front();
    keys.pop_front();
    return key;
  }
  void discard_type_ahead() override {
    discarded += static_cast<int>(keys.size());
    keys.clear();
  }
  void sound_bell() override { ++bells; }
  void entry_waiting(const Screen& screen) override {
    ++entries;
    if (on_entry) on_entry(screen);
  }
  void describe_result(std::string_view line) override { described.emplace_back(line); }

  std::deque<Key> keys;
  int shows = 0;
  int bells = 0;
  int entries = 0;
  int discarded = 0;
  std::vector<std::string> described;           // every line the program put beside a result, "" when it took it away
  std::function<void(const Screen&)> on_entry;  // e.g. to look at a screen as it waits
};

}  // namespace qn::testing
