#include "host/terminal/terminal_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace qn {
namespace {

constexpr std::array recorded_signals = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT, SIGTSTP};
constexpr std::array fatal_signals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS};

volatile std::sig_atomic_t g_waiting = 0;
volatile std::sig_atomic_t g_interrupt_waiting = 0;
volatile std::sig_atomic_t g_interrupt_other = 0;
volatile std::sig_atomic_t g_ending = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_continued = 0;
volatile std::sig_atomic_t g_stop = 0;
int g_pipe[2] = {-1, -1};
int g_stop_fd = -1;               // a signalfd for SIGTSTP, polled and never read
bool g_tstp_was_blocked = false;  // in the thread that opened the host, before it did
bool g_active = false;

// The emergency restore, kept in plain static storage for the fatal handler.
volatile std::sig_atomic_t g_emergency_ready = 0;
int g_emergency_fd = -1;
termios g_emergency_modes{};
bool g_emergency_have_modes = false;
char g_emergency_bytes[512];
std::size_t g_emergency_length = 0;

struct sigaction g_old_recorded[recorded_signals.size()];
struct sigaction g_old_fatal[fatal_signals.size()];

void record(int signo) {
  const int saved_errno = errno;
  switch (signo) {
    case SIGINT:
      if (g_waiting)
        g_interrupt_waiting = 1;
      else
        g_interrupt_other = 1;
      break;
    case SIGTERM:
    case SIGHUP:
      if (!g_ending) g_ending = signo;
      break;
    case SIGWINCH: g_resized = 1; break;
    case SIGCONT:
      g_continued = 1;
      g_stop = 0;  // a stop that came before the continue is over
      break;
    case SIGTSTP: g_stop = 1; break;  // one that reached a thread not blocking it
    default: break;
  }
  if (g_pipe[1] >= 0) {
    const char byte = static_cast<char>(signo);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
  }
  errno = saved_errno;
}

void die(int signo) {
  if (g_emergency_ready) {
    std::size_t done = 0;
    while (done < g_emergency_length) {
      const ssize_t n = ::write(g_emergency_fd, g_emergency_bytes + done, g_emergency_length - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (g_emergency_have_modes) ::tcsetattr(g_emergency_fd, TCSANOW, &g_emergency_modes);
  }
  // The handler was installed with SA_RESETHAND: the signal now takes its
  // default action once this handler returns.
  ::raise(signo);
}

sigset_t tstp_only() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  return set;
}

bool stop_waits() {
  sigset_t waiting;
  sigemptyset(&waiting);
  return ::sigpending(&waiting) == 0 && sigismember(&waiting, SIGTSTP) == 1;
}

}  // namespace

TerminalSignals::TerminalSignals() {
  if (g_active) return;
  if (::pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    g_pipe[0] = g_pipe[1] = -1;
    return;
  }
  const sigset_t tstp = tstp_only();
  g_stop_fd = ::signalfd(-1, &tstp, SFD_NONBLOCK | SFD_CLOEXEC);
  if (g_stop_fd < 0) {
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
    return;
  }
  g_waiting = 0;
  g_interrupt_waiting = 0;
  g_interrupt_other = 0;
  g_ending = 0;
  g_resized = 0;
  g_continued = 0;
  g_stop = 0;
  struct sigaction action {};
  action.sa_handler = record;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < recorded_signals.size(); ++i) {
    ::sigaction(recorded_signals[i], &action, &g_old_recorded[i]);
  }
  struct sigaction fatal {};
  fatal.sa_handler = die;
  sigemptyset(&fatal.sa_mask);
  fatal.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
    ::sigaction(fatal_signals[i], &fatal, &g_old_fatal[i]);
  }
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &tstp, &before);
  g_tstp_was_blocked = sigismember(&before, SIGTSTP) == 1;
  g_active = true;
  installed_ = true;
}

TerminalSignals::~TerminalSignals() { uninstall(); }

void TerminalSignals::uninstall() {
  if (!installed_) return;
  for (std::size_t i = 0; i < recorded_signals.size(); ++i) {
    ::sigaction(recorded_signals[i], &g_old_recorded[i], nullptr);
  }
  for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
    ::sigaction(fatal_signals[i], &g_old_fatal[i], nullptr);
  }
  clear_emergency_restore();
  // A stop that still waits takes its course now, with the terminal already put back.
  if (!g_tstp_was_blocked) {
    const sigset_t tstp = tstp_only();
    ::pthread_sigmask(SIG_UNBLOCK, &tstp, nullptr);
  }
  ::close(g_stop_fd);
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_stop_fd = -1;
  g_pipe[0] = g_pipe[1] = -1;
  g_active = false;
  installed_ = false;
}

int TerminalSignals::wake_fd() const { return g_pipe[0]; }

int TerminalSignals::stop_fd() const { return g_stop_fd; }

PendingSignals TerminalSignals::take() {
  char drain[64];
  while (g_pipe[0] >= 0 && ::read(g_pipe[0], drain, sizeof drain) > 0) {
  }
  // A stop some other thread caught is made to wait here like the rest.
  if (g_stop) {
    g_stop = 0;
    request_stop();
  }
  PendingSignals pending;
  pending.interrupt_while_waiting = g_interrupt_waiting != 0;
  pending.interrupt_otherwise = g_interrupt_other != 0;
  pending.ending_signal = g_ending;
  pending.resized = g_resized != 0;
  pending.continued = g_continued != 0;
  pending.stop = stop_waits();
  g_interrupt_waiting = 0;
  g_interrupt_other = 0;
  g_resized = 0;
  g_continued = 0;
  // An ending signal stays recorded: the run is over whoever looks next.
  return pending;
}

void TerminalSignals::request_stop() { ::raise(SIGTSTP); }

void TerminalSignals::stop_process() {
  // Unblocked with its default action, a SIGTSTP that still waits stops the
  // process at once; this returns once it is continued. One a SIGCONT has
  // cancelled meanwhile is no longer there, and this returns at once.
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction recording {};
  ::sigaction(SIGTSTP, &stop, &recording);
  const sigset_t tstp = tstp_only();
  sigset_t before;
  ::pthread_sigmask(SIG_UNBLOCK, &tstp, &before);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ::sigaction(SIGTSTP, &recording, nullptr);
  g_stop = 0;
}

void TerminalSignals::set_waiting(bool waiting) { g_waiting = waiting ? 1 : 0; }

void TerminalSignals::set_emergency_restore(int fd, const termios* modes, std::string_view bytes) {
  g_emergency_ready = 0;
  g_emergency_fd = fd;
  g_emergency_have_modes = modes != nullptr;
  if (modes) g_emergency_modes = *modes;
  g_emergency_length = std::min(bytes.size(), sizeof g_emergency_bytes);
  std::memcpy(g_emergency_bytes, bytes.data(), g_emergency_length);
  g_emergency_ready = 1;
}

void TerminalSignals::clear_emergency_restore() { g_emergency_ready = 0; }

}  // namespace qn
