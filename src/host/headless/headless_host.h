#pragma once
#include <deque>
#include <vector>

#include "screen/host.h"

namespace qn {

// No display at all: the screens exist only in memory (and in snapshots).
// Keys come from the key script; when it runs out while an entry waits, the
// run ends with exit status 3.
class HeadlessHost : public Host {
 public:
  explicit HeadlessHost(std::vector<Key> keys);

  void show(const Screen&) override {}
  Key read_key() override;
  void discard_type_ahead() override { keys_.clear(); }
  void sound_bell() override {}
  void entry_waiting(const Screen&) override {}

 private:
  std::deque<Key> keys_;
};

}  // namespace qn
