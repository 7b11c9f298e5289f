#include "base/broken_pipe_as_error.h"

#include <pthread.h>

#include <ctime>

namespace qn {
namespace {

sigset_t broken_pipe_only() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  return set;
}

bool broken_pipe_pending() {
  sigset_t pending;
  sigemptyset(&pending);
  return ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

}  // namespace

BrokenPipeAsError::BrokenPipeAsError() {
  const sigset_t pipe = broken_pipe_only();
  pending_before_ = broken_pipe_pending();
  ::pthread_sigmask(SIG_BLOCK, &pipe, &previous_mask_);
}

BrokenPipeAsError::~BrokenPipeAsError() {
  // A write into a pipe signals the thread that wrote: the one held here.
  if (!pending_before_ && broken_pipe_pending()) {
    const sigset_t pipe = broken_pipe_only();
    const timespec now{};
    ::sigtimedwait(&pipe, nullptr, &now);
  }
  ::pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
}

}  // namespace qn
