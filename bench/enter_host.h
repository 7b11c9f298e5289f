#pragma once
#include "screen/host.h"
#include "screen/screen.h"

// A host for the benchmarks: answers every entry with Enter at once and shows nothing.
class EnterHost : public qn::Host {
 public:
  void show(const qn::Screen&) override {}
  qn::Key read_key() override { return qn::keys::enter; }
  void discard_type_ahead() override {}
  void sound_bell() override {}
  void entry_waiting(const qn::Screen&) override {}
};
