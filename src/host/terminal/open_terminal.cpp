#include "host/terminal/open_terminal.h"

namespace qn {
// PLACEHOLDER until the terminal host lands.
std::unique_ptr<TerminalHostBase> open_terminal_host(std::vector<Key>, std::string& error) {
  error = "the terminal display is not available yet; use --display headless";
  return nullptr;
}
}  // namespace qn
