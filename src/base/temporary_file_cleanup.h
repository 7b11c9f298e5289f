#pragma once
#include <signal.h>

#include <string_view>

namespace qn {

// SIGINT, SIGTERM and SIGHUP held off in this thread while it lives, so that
// a temporary file is made and registered, or renamed and let go, as one step
// as far as those signals can tell.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_mask_{};
};

// A temporary file that SIGINT, SIGTERM or SIGHUP would otherwise leave
// behind: while it is registered, each of those signals whose action is still
// the default (ending the process) first removes it, then ends the process as
// it would have. A signal the program catches or ignores is left to the
// program, whose own way out removes the file. Make one and call let_go()
// within an EndingSignalsHeld.
class TemporaryFileCleanup {
 public:
  // `name` lies in the directory open as `directory_fd`, which stays open as
  // long as this lives. At most a few are registered at once.
  TemporaryFileCleanup(int directory_fd, std::string_view name);
  ~TemporaryFileCleanup();
  TemporaryFileCleanup(const TemporaryFileCleanup&) = delete;
  TemporaryFileCleanup& operator=(const TemporaryFileCleanup&) = delete;

  // The file has been renamed or removed: a signal no longer touches the name.
  void let_go();

 private:
  int slot_ = -1;
};

}  // namespace qn
