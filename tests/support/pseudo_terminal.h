#pragma once
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace qn::testing {

// A terminal's size in characters, and in pixels where it tells them.
struct TerminalSize {
  unsigned short columns = 80;
  unsigned short rows = 30;
  unsigned short x_pixels = 0;
  unsigned short y_pixels = 0;
};

// A pseudo-terminal: the program under test gets the terminal side, the test
// plays the terminal emulator on the other.
class PseudoTerminal {
 public:
  using Size = TerminalSize;

  explicit PseudoTerminal(Size size = {}) {
    winsize window = as_winsize(size);
    if (::openpty(&emulator_, &terminal_, nullptr, nullptr, &window) != 0) {
      emulator_ = terminal_ = -1;
      return;
    }
    // Kept apart from the terminal side, which a host closes when it ends.
    watcher_ = ::dup(terminal_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  ~PseudoTerminal() {
    for (int fd : {watcher_, emulator_, terminal_}) {
      if (fd >= 0) ::close(fd);
    }
  }

  bool ok() const { return emulator_ >= 0; }
  int emulator() const { return emulator_; }
  // The terminal side, still this object's to close.
  int terminal() const { return terminal_; }
  // The terminal side for a host, which closes it (even when it fails to start).
  int hand_over() {
    const int fd = terminal_;
    terminal_ = -1;
    return fd;
  }

  // The emulator goes away, as when its window is closed.
  void close_emulator() {
    if (emulator_ >= 0) ::close(emulator_);
    emulator_ = -1;
  }

  bool resize(Size size) const {
    const winsize window = as_winsize(size);
    return ::ioctl(emulator_, TIOCSWINSZ, &window) == 0;
  }

  // What the program wrote: waits up to `first` for the first bytes, then
  // keeps reading while more arrive within `gap`.
  std::string output(std::chrono::milliseconds first = std::chrono::milliseconds(200),
                     std::chrono::milliseconds gap = std::chrono::milliseconds(20)) const {
    std::string out;
    pollfd fd{emulator_, POLLIN, 0};
    int timeout = static_cast<int>(first.count());
    while (::poll(&fd, 1, timeout) > 0) {
      char buffer[65536];
      const ssize_t n = ::read(emulator_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
      timeout = static_cast<int>(gap.count());
    }
    return out;
  }

  // What the program wrote until `wanted` is in it, or `limit` has passed:
  // for a program in another process, whose writes the test cannot order.
  std::string output_until(std::string_view wanted,
                           std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string seen;
    while (seen.find(wanted) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      seen += output(left, std::chrono::milliseconds(0));
    }
    return seen;
  }

  // Everything written to the terminal so far, however slowly the pty passes
  // it on: a mark written after it on the terminal side comes out after it.
  // Only for writers that are done (this process's, a stopped or ended child's).
  std::string written(std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) const {
    static constexpr std::string_view mark = "{quarnelis test: all written}";
    if (::write(watcher_, mark.data(), mark.size()) != static_cast<ssize_t>(mark.size())) return "(no mark written)";
    std::string seen = output_until(mark, limit);
    const std::size_t at = seen.rfind(mark);
    return at == std::string::npos ? seen + "(no mark came back)" : seen.erase(at, mark.size());
  }

  // Whether what was typed has reached the terminal side to be read, waiting
  // up to `limit` for it; and whether anything is left there unread.
  bool typed_arrived(std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) const {
    pollfd fd{watcher_, POLLIN, 0};
    return ::poll(&fd, 1, static_cast<int>(limit.count())) > 0 && (fd.revents & POLLIN);
  }
  bool typed_unread() const { return typed_arrived(std::chrono::milliseconds(0)); }

  // Bytes as the terminal sends them when keys are typed; false if they did not all go.
  bool type(std::string_view bytes) const {
    return ::write(emulator_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }

  // Whether the terminal reads lines and echoes, as a shell leaves it.
  bool cooked() const {
    termios modes{};
    ::tcgetattr(watcher_, &modes);
    return (modes.c_lflag & ICANON) && (modes.c_lflag & ECHO);
  }

 private:
  static winsize as_winsize(Size size) {
    winsize window{};
    window.ws_col = size.columns;
    window.ws_row = size.rows;
    window.ws_xpixel = size.x_pixels;
    window.ws_ypixel = size.y_pixels;
    return window;
  }

  int emulator_ = -1;
  int terminal_ = -1;
  int watcher_ = -1;
};

}  // namespace qn::testing
