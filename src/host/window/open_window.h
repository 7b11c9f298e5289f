#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/restorable_host.h"
#include "screen/key.h"

namespace qn {

// A host that shows the screen in a window of its own; restoring it closes
// the window and lets go of the display and the sound.
class WindowHostBase : public RestorableHost {};

// Opens the window. `type_ahead` (from a key script) is read before the
// keyboard. Closing the window is read as Ctrl-Break. On failure (no display)
// returns nullptr and sets `error` to a one-line message.
std::unique_ptr<WindowHostBase> open_window_host(std::vector<Key> type_ahead, std::string& error);

}  // namespace qn
