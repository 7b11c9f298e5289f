/*
 * Turns the process's environment into a terminal host, or into a reason why there can be none.
 * The checks run from cheap to costly: both standard streams must be terminals, TERM must allow
 * cursor addressing, and only then is the controlling terminal opened. A failed step sets the
 * error and returns null at once. What chafa detects and what the environment says is then
 * gathered in one TerminalEnvironment, which goes to make_terminal_host with the descriptor and
 * the type-ahead.
 */
#include "host/terminal/open_terminal.h"

#include <chafa.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/terminal/cursor_addressing.h"
#include "host/terminal/display_choice.h"
#include "host/terminal/terminal_host.h"

extern char** environ;

namespace qn {
namespace {

// An unset variable reads as an empty string, since a std::string cannot be built from the null
// pointer getenv returns.
std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::unique_ptr<TerminalHostBase> open_terminal_host(std::vector<Key> type_ahead, std::string& error) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal for the terminal display; use --display headless";
    return nullptr;
  }
  // A terminal that cannot put the cursor on a cell cannot show a screen.
  const std::string term = variable("TERM");
  if (!has_cursor_addressing(term)) {
    error =
        (term.empty() ? std::string("TERM is not set, so the terminal display") : "this terminal (TERM=" + term + ")") +
        " cannot place its cursor: set TERM to the terminal's type (xterm-256color, for one), or use "
        "--display window or --display headless";
    return nullptr;
  }
  // O_NOCTTY keeps this open from giving the process a new controlling terminal; O_CLOEXEC closes
  // the descriptor in programs it executes.
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot open /dev/tty (") + std::strerror(errno) + "); use --display headless";
    return nullptr;
  }
  ChafaTermInfo* term_info = chafa_term_db_detect(chafa_term_db_get_default(), environ);
  TerminalEnvironment environment;
  environment.colorterm = variable("COLORTERM");
  environment.graphics_override = variable("QUARNELIS_GRAPHICS");
  environment.term = variable("TERM");
  // Presence alone counts here, so a TMUX set to nothing still means inside tmux.
  environment.inside_tmux = std::getenv("TMUX") != nullptr;
  if (term_info) {
    environment.can_kitty = chafa_term_info_have_seq(term_info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1);
    environment.can_iterm2 = chafa_term_info_have_seq(term_info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE);
  }
  return make_terminal_host(fd, std::move(environment), term_info, std::move(type_ahead), error);
}

}  // namespace qn
