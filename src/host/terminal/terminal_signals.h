#pragma once
#include <termios.h>

#include <string_view>

namespace qn {

// What the signal handlers recorded since the last look.
struct PendingSignals {
  bool interrupt_while_waiting = false;  // SIGINT while a key was awaited: a break
  bool interrupt_otherwise = false;      // SIGINT at any other time: the end of the run
  int ending_signal = 0;                 // SIGTERM or SIGHUP, 0 if none
  bool resized = false;                  // SIGWINCH
  bool continued = false;                // SIGCONT
  bool stop = false;                     // SIGTSTP: put the terminal back, then stop
};

// The process's signal handling while a terminal host is open. Handlers only
// record the signal and wake the key reader through a pipe; fatal signals
// (SIGSEGV, SIGABRT, ...) put the terminal back with async-signal-safe calls
// and are raised again. Only one may exist at a time.
//
// SIGTSTP is held blocked in the thread that opens the host (and the threads
// it starts), so a stop waits as a pending signal until the terminal is put
// back: a SIGCONT that comes after it, however soon, cancels it in the
// kernel, and no continue is ever lost to a stop made later.
class TerminalSignals {
 public:
  TerminalSignals();
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // False when the handlers could not be installed (another instance is active, no pipe).
  bool installed() const { return installed_; }
  // Readable whenever a signal has arrived; poll it next to the terminal.
  int wake_fd() const;
  // Readable while a stop waits; poll it too.
  int stop_fd() const;
  // Takes what was recorded and empties the pipe; `stop` is set while a stop waits.
  PendingSignals take();
  // A stop asked for from the keyboard (Ctrl-Z): it waits as SIGTSTP does.
  static void request_stop();
  // Stops the process, as SIGTSTP's default action does, if a stop still
  // waits, until SIGCONT; the caller puts the terminal back before and sets
  // it up again after.
  static void stop_process();
  // Marks the time spent waiting for a key, which decides what SIGINT means.
  static void set_waiting(bool waiting);

  // What a fatal signal writes to `fd` and which terminal modes it restores
  // there before the process dies; termios may be null.
  static void set_emergency_restore(int fd, const termios* modes, std::string_view bytes);
  static void clear_emergency_restore();
  // Puts the old handlers back (also done by the destructor).
  void uninstall();

 private:
  bool installed_ = false;
};

}  // namespace qn
