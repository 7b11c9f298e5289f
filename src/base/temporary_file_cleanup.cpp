#include "base/temporary_file_cleanup.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <stdexcept>

namespace qn {
namespace {

constexpr std::array ending_signals = {SIGINT, SIGTERM, SIGHUP};

// The handler may only read what is already in place, so the names wait in
// storage set aside before any signal can need them.
struct Registered {
  volatile sig_atomic_t armed = 0;
  int directory_fd = -1;
  char name[NAME_MAX + 1] = {};
};
std::array<Registered, 8> g_registered;
int g_armed = 0;  // how many are registered; the handler does not read it
std::array<struct sigaction, ending_signals.size()> g_previous{};
std::array<bool, ending_signals.size()> g_installed{};

sigset_t ending_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : ending_signals) sigaddset(&set, signal_number);
  return set;
}

void remove_temporaries(int signal_number) {
  for (const Registered& registered : g_registered) {
    if (registered.armed) ::unlinkat(registered.directory_fd, registered.name, 0);
  }
  // SA_RESETHAND has put the default action back, and the signal is held off
  // while this runs: raised again, it ends the process as soon as this returns.
  ::raise(signal_number);
}

void install_where_default() {
  struct sigaction action {};
  action.sa_handler = remove_temporaries;
  action.sa_mask = ending_signal_set();
  action.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < ending_signals.size(); ++i) {
    struct sigaction current {};
    g_installed[i] = false;
    if (::sigaction(ending_signals[i], nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
    g_previous[i] = current;
    g_installed[i] = ::sigaction(ending_signals[i], &action, nullptr) == 0;
  }
}

void restore_installed() {
  for (std::size_t i = 0; i < ending_signals.size(); ++i) {
    if (g_installed[i]) ::sigaction(ending_signals[i], &g_previous[i], nullptr);
    g_installed[i] = false;
  }
}

}  // namespace

EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t ending = ending_signal_set();
  ::pthread_sigmask(SIG_BLOCK, &ending, &previous_mask_);
}

EndingSignalsHeld::~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr); }

TemporaryFileCleanup::TemporaryFileCleanup(int directory_fd, std::string_view name) {
  if (name.size() >= sizeof(Registered::name)) throw std::length_error("a temporary file name longer than NAME_MAX");
  for (std::size_t i = 0; i < g_registered.size(); ++i) {
    if (g_registered[i].armed) continue;
    Registered& registered = g_registered[i];
    registered.directory_fd = directory_fd;
    std::memcpy(registered.name, name.data(), name.size());
    registered.name[name.size()] = '\0';
    registered.armed = 1;
    slot_ = static_cast<int>(i);
    if (g_armed++ == 0) install_where_default();
    return;
  }
  throw std::length_error("more temporary files at once than a signal can remove");
}

TemporaryFileCleanup::~TemporaryFileCleanup() {
  if (slot_ < 0) return;
  EndingSignalsHeld held;
  let_go();
}

void TemporaryFileCleanup::let_go() {
  if (slot_ < 0) return;
  g_registered[static_cast<std::size_t>(slot_)].armed = 0;
  slot_ = -1;
  if (--g_armed == 0) restore_installed();
}

}  // namespace qn
