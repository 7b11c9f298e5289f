// The terminal display as a module the program loads when --display terminal is chosen.
#include "host/display_module_entry.h"
#include "host/terminal/open_terminal.h"

extern "C" __attribute__((visibility("default"))) qn::RestorableHost* quarnelis_open_display(
    int interface, std::vector<qn::Key>* type_ahead, std::string* error) {
  return qn::open_module_host(interface, type_ahead, error, "cannot open the terminal display", qn::open_terminal_host);
}
