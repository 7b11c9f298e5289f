#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace qn::testing {

// waitpid with a time limit: a child that never gets there is killed, so a
// lost signal fails the test with the step named instead of hanging it.
inline pid_t wait_for_child(pid_t child, int* status, int options,
                            std::chrono::seconds limit = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const pid_t done = ::waitpid(child, status, options | WNOHANG);
    if (done != 0) return done;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, status, 0);
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Kills a child the test left behind when an assertion ended it early.
struct ChildReaper {
  pid_t pid;
  ~ChildReaper() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

// The state letter /proc gives a process ('R', 'S', 'T' for stopped, 'Z'),
// or '\0' once it is gone.
inline char process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return '\0';
  // The name in parentheses may hold anything; the state follows its last ')'.
  const std::size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? '\0' : line[close + 2];
}

}  // namespace qn::testing
