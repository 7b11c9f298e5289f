#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/restorable_host.h"
#include "screen/key.h"

namespace qn {

// A host for the terminal. The host pulls cells and pixels from the Screen.
// Restoring it puts the terminal back as it was found (cooked mode, main
// screen, cursor, colours).
class TerminalHostBase : public RestorableHost {};

// Opens /dev/tty for the program. `type_ahead` (from a key script) is read
// before the keyboard. On failure returns nullptr and sets `error` to a
// one-line message.
std::unique_ptr<TerminalHostBase> open_terminal_host(std::vector<Key> type_ahead, std::string& error);

}  // namespace qn
