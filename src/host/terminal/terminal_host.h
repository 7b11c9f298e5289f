#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/terminal/display_choice.h"
#include "host/terminal/open_terminal.h"

typedef struct ChafaTermInfo ChafaTermInfo;

namespace qn {

// The terminal host on an open terminal `fd` (which it then owns): raw mode,
// the alternate screen, signal handling, the display as `choice` says.
// `term_info` (owned, may be null) is chafa's description of the terminal,
// needed only for pixel graphics. nullptr and `error` set on failure.
std::unique_ptr<TerminalHostBase> make_terminal_host(int fd, const DisplayChoice& choice, ChafaTermInfo* term_info,
                                                     std::vector<Key> type_ahead, std::string& error);

// The same with the display chosen from `environment`, once the terminal has
// been asked for its device attributes where the answer could matter.
std::unique_ptr<TerminalHostBase> make_terminal_host(int fd, TerminalEnvironment environment, ChafaTermInfo* term_info,
                                                     std::vector<Key> type_ahead, std::string& error);

}  // namespace qn
