#pragma once
#include <string_view>

#include "screen/key.h"

namespace qn {

class Screen;

// What the Screen needs from whatever shows it. The Screen never pushes
// host-specific output: a host pulls cells and pixels from the Screen it is given.
class Host {
 public:
  virtual ~Host() = default;

  // Bring the display up to date with the screen (called before every key read).
  virtual void show(const Screen& screen) = 0;
  // The next key, in the order typed; blocks. May throw ProgramEnd
  // (a scripted run whose keys ran out, a terminal that went away).
  virtual Key read_key() = 0;
  // Break throws away everything typed ahead.
  virtual void discard_type_ahead() = 0;
  virtual void sound_bell() = 0;
  // An entry has written its prompt and is about to wait for its first key.
  virtual void entry_waiting(const Screen& screen) = 0;
  // Long work that reads no keys (the table search) asks this between its
  // steps, often: true when Break was typed meanwhile. It may throw ProgramEnd
  // when the run has to end at once (a signal). Other keys typed meanwhile
  // stay typed ahead for the entries that follow.
  virtual bool break_typed_meanwhile() { return false; }
  // A line about the result on the screen (its checks' verdict), shown beside
  // the screen where the display has room; empty takes it away. The screen
  // itself never shows it.
  virtual void describe_result(std::string_view line) { (void)line; }
};

}  // namespace qn
