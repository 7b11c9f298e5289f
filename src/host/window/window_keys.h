#pragma once
#include <SDL.h>

#include <vector>

#include "screen/key.h"

namespace qn {

// What one SDL event types.
struct TypedKeys {
  std::vector<Key> keys;  // in the order typed
  bool refused = false;   // a character with no code page 437 glyph (it rings the bell)
};

// The keys an SDL event stands for. Printable characters come from text
// input events; key-down events give only the keys that type no text (Enter,
// the editing and function keys, Ctrl combinations). Closing the window is
// Ctrl-Break. Any other event types nothing.
TypedKeys keys_from_event(const SDL_Event& event);

}  // namespace qn
