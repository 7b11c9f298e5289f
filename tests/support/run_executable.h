/*
 * Forks a child with its output sent to two temporary files, polls until it ends or the time limit
 * passes, then reads the files back into a RunResult. With files in place of pipes, a large output
 * cannot fill a pipe and block the child while the parent only waits. After a timeout, what was
 * written until then is still returned.
 */
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace qn::testing {

struct RunResult {
  int status = -1;  // exit status; 128 + signal when killed; -1 when it timed out
  std::string out;
  std::string err;
};

// Runs a program with the given arguments and environment changes (an empty
// value removes the variable), standard input from /dev/null, and a time limit.
inline RunResult run_executable(const std::string& program, const std::vector<std::string>& arguments,
                                const std::map<std::string, std::string>& environment = {},
                                std::chrono::seconds limit = std::chrono::seconds(30)) {
  // The process id keeps parallel test processes apart, the counter successive calls within one.
  static int counter = 0;
  const auto base = std::filesystem::temp_directory_path() /
                    ("qn-run-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  const std::string out_path = base.string() + ".out";
  const std::string err_path = base.string() + ".err";
  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::setsid();  // no controlling terminal: the program cannot reach /dev/tty
    // Done after the fork, so the test's own environment stays as it was.
    for (const auto& [name, value] : environment) {
      if (value.empty()) {
        ::unsetenv(name.c_str());
      } else {
        ::setenv(name.c_str(), value.c_str(), 1);
      }
    }
    // The pointers borrow from `program` and `arguments`. If execv returns, the child ends with
    // status 127, and _exit skips the exit handlers and stdio buffers copied from the test.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  RunResult result;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int wait_status = 0;
  for (;;) {
    const pid_t done = ::waitpid(child, &wait_status, WNOHANG);
    if (done == child) {
      // An exit with 3 gives 3, death by SIGSEGV (11) gives 139.
      result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &wait_status, 0);
      // Decoding wait_status here would give 137 for the SIGKILL just sent.
      result.status = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const auto slurp = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  };
  // Read once the child is reaped; a file that was never created reads as "".
  result.out = slurp(out_path);
  result.err = slurp(err_path);
  std::filesystem::remove(out_path);
  std::filesystem::remove(err_path);
  return result;
}

}  // namespace qn::testing
