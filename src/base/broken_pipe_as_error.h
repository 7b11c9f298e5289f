#pragma once
#include <signal.h>

namespace qn {

// While one lives, a write into a pipe that nobody reads fails with EPIPE in
// this thread instead of ending the process by SIGPIPE, so that the failure
// is reported with the program's own status and message. The SIGPIPE such a
// write raises is held off and taken away before the thread's mask is put back.
class BrokenPipeAsError {
 public:
  BrokenPipeAsError();
  ~BrokenPipeAsError();
  BrokenPipeAsError(const BrokenPipeAsError&) = delete;
  BrokenPipeAsError& operator=(const BrokenPipeAsError&) = delete;

 private:
  sigset_t previous_mask_{};
  bool pending_before_ = false;  // someone else's SIGPIPE, which is left for them
};

}  // namespace qn
