#include "netlist/simulator_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>
#include <vector>

#include "base/bounded_read.h"
#include "base/file_descriptor.h"

extern char** environ;

namespace qn {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// More than any netlist of ours prints; the rest of a runaway output is dropped.
constexpr std::size_t output_limit = 1 << 20;

// Ctrl-C, a hang-up or a termination while the simulator runs: noted, so the
// simulator is stopped and the scratch files removed before the signal
// takes its usual course as the guard ends. A signal ignored when the guard
// began (under nohup, in a background job) stays ignored: it was never
// meant to end the run.
class InterruptGuard {
 public:
  InterruptGuard() {
    caught_ = 0;
    struct sigaction action {};
    action.sa_handler = [](int signal_number) { caught_ = signal_number; };
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < signals_.size(); ++i) {
      if (sigaction(signals_[i], nullptr, &previous_[i]) != 0) continue;
      if (!(previous_[i].sa_flags & SA_SIGINFO) && previous_[i].sa_handler == SIG_IGN) continue;
      installed_[i] = sigaction(signals_[i], &action, nullptr) == 0;
    }
  }
  ~InterruptGuard() {
    for (std::size_t i = 0; i < signals_.size(); ++i) {
      if (installed_[i]) sigaction(signals_[i], &previous_[i], nullptr);
    }
    if (caught_) raise(caught_);
  }
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;
  static bool caught() { return caught_ != 0; }

 private:
  static inline volatile sig_atomic_t caught_ = 0;
  static constexpr std::array<int, 3> signals_ = {SIGINT, SIGTERM, SIGHUP};
  std::array<struct sigaction, 3> previous_{};
  std::array<bool, 3> installed_{};
};

class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (fs::temp_directory_path() / "quarnelis-spice-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "temporary directory");
    path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// posix_spawn's attributes and file actions, released on every way out.
struct SpawnActions {
  SpawnActions() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnActions() {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
};

// The first line of the simulator's output that says what went wrong, with
// the lines it introduces ("Error on line 3 or its substitute:") joined on.
std::string error_line(const std::string& output) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    lines.push_back(line.substr(first));
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bool marked = false;
    for (const char* mark : {"Error", "error", "Timestep too small", "aborted", "No such file"}) {
      marked = marked || lines[i].find(mark) != std::string::npos;
    }
    if (!marked) continue;
    std::string text = lines[i];
    if (text.ends_with(':')) {
      for (std::size_t next = i + 1; next < lines.size() && next <= i + 2; ++next) text += " " + lines[next];
    }
    return text;
  }
  return lines.empty() ? std::string() : lines.front();
}

// Whether the simulator has ended, without reaping it: while it is a zombie
// its process ID, which is also its group's, cannot be given to another.
bool has_ended(pid_t pid) {
  siginfo_t info{};
  for (;;) {
    info.si_pid = 0;
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0) return info.si_pid == pid;
    if (errno != EINTR) return true;  // nothing left to wait for
  }
}

bool wait_until(pid_t pid, Clock::time_point deadline) {
  for (;;) {
    if (has_ended(pid)) return true;
    if (Clock::now() >= deadline || InterruptGuard::caught()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A file the simulator left, read whole up to the limit. Neither a link
// planted there nor a FIFO (which would block the read) is followed.
SimulatorFile simulator_file(const fs::path& directory, const std::string& name) {
  SimulatorFile file{name, {}, std::nullopt};
  const auto fail = [&](std::string why) {
    file.content.clear();
    file.failure = "cannot read the simulator's " + name + ": " + std::move(why);
    return file;
  };
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return fail("no file name");
  const FileDescriptor fd(open((directory / name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (fd.get() < 0) {
    return fail(errno == ENOENT  ? "the simulator wrote no such file"
                : errno == ELOOP ? "it is a symbolic link"
                                 : std::strerror(errno));
  }
  struct stat status {};
  if (fstat(fd.get(), &status) != 0) return fail(std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return fail("it is not a plain file");
  if (static_cast<std::uintmax_t>(status.st_size) > simulator_file_limit) {
    return fail("it is larger than " + std::to_string(simulator_file_limit >> 20) + " MiB");
  }
  // It may still grow after the size was taken, from something the simulator left running.
  BoundedRead read = read_bounded(fd.get(), simulator_file_limit);
  if (read.error != 0) return fail(std::strerror(read.error));
  if (read.too_large) return fail("it is larger than " + std::to_string(simulator_file_limit >> 20) + " MiB");
  file.content = std::move(read.content);
  return file;
}

std::string seconds(std::chrono::milliseconds limit) {
  const auto tenths = limit.count() / 100;
  return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "") + " s";
}

}  // namespace

SimulatorRun run_simulator(std::string_view netlist, const SimulatorSettings& settings,
                           const std::vector<std::string>& files_wanted) {
  SimulatorRun run;
  const Clock::time_point deadline = Clock::now() + settings.time_limit;
  const std::string& program = settings.program;

  // Constructed before the scratch directory, so it ends after the directory is gone.
  const InterruptGuard interrupts;
  std::optional<ScratchDirectory> scratch;
  try {
    scratch.emplace();
  } catch (const std::system_error& error) {
    run.failure = std::string("cannot make a directory for the simulation: ") + std::strerror(error.code().value());
    return run;
  }
  const fs::path netlist_path = scratch->path() / "stage.cir";
  {
    std::ofstream file(netlist_path, std::ios::binary);
    file.write(netlist.data(), static_cast<std::streamsize>(netlist.size()));
    file.close();
    if (!file) {
      run.failure = "cannot write the netlist for the simulation in " + scratch->path().string();
      return run;
    }
  }

  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) {
    run.failure = std::string("cannot start ") + program + ": " + std::strerror(errno);
    return run;
  }
  FileDescriptor reader(pipe_ends[0]);
  FileDescriptor writer(pipe_ends[1]);

  SpawnActions spawn;
  posix_spawn_file_actions_addopen(&spawn.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&spawn.actions, writer.get(), 1);
  posix_spawn_file_actions_adddup2(&spawn.actions, writer.get(), 2);
  // The simulator works in the scratch directory, so whatever files it leaves go with it.
  posix_spawn_file_actions_addchdir_np(&spawn.actions, scratch->path().c_str());
  // A process group of its own: whatever it starts ends with it, and a Ctrl-C
  // at the terminal reaches this program, which ends them all.
  posix_spawnattr_setpgroup(&spawn.attributes, 0);
  posix_spawnattr_setflags(&spawn.attributes, POSIX_SPAWN_SETPGROUP);

  // -n: a user's .spiceinit must not change what the program reports.
  std::string batch = "-b";
  std::string no_init = "-n";
  std::string file_name = netlist_path.filename().string();
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), batch.data(), no_init.data(), file_name.data(),
                             nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, program.c_str(), &spawn.actions, &spawn.attributes, argv.data(), environ);
  writer.reset();
  if (spawned != 0) {
    if (spawned == ENOENT) {
      run.failure = program + " was not found on the PATH (install the Debian package ngspice)";
      run.missing = true;
    } else {
      run.failure = "cannot start " + program + ": " + std::strerror(spawned);
    }
    return run;
  }

  bool timed_out = false;
  char buffer[8192];
  const auto take = [&](ssize_t got) {
    if (run.output.size() < output_limit) run.output.append(buffer, static_cast<std::size_t>(got));
  };
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    if (InterruptGuard::caught()) break;
    // Short waits, so a signal that lands just before one is seen soon after.
    pollfd wait_for{reader.get(), POLLIN, 0};
    const int ready = poll(&wait_for, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (ready == 0) {
      // Something it started may hold the output open after it ended: what it
      // wrote is in the pipe by now, and the run is over.
      if (!has_ended(pid)) continue;
      while (Clock::now() < deadline && poll(&wait_for, 1, 0) > 0) {
        const ssize_t got = read(reader.get(), buffer, sizeof buffer);
        if (got <= 0) break;
        take(got);
      }
      break;
    }
    const ssize_t got = read(reader.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // end of output: the simulator has finished or closed it
    take(got);
  }

  const bool finished = !timed_out && !InterruptGuard::caught() && wait_until(pid, deadline);
  // The whole group, while its leader is not yet reaped, so the ID still names it.
  kill(-pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!finished) {
    if (InterruptGuard::caught()) {
      run.failure = program + " was stopped: the program was interrupted";
    } else {
      run.failure = program + " did not finish within " + seconds(settings.time_limit) + " and was stopped";
      run.timed_out = true;
    }
    return run;
  }
  if (WIFSIGNALED(status)) {
    run.failure = program + " was ended by signal " + std::to_string(WTERMSIG(status));
  } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    const std::string line = error_line(run.output);
    run.failure =
        program + " failed" + (line.empty() ? " with status " + std::to_string(WEXITSTATUS(status)) : ": " + line);
  }
  if (!run.failure) {
    for (const std::string& name : files_wanted) run.files.push_back(simulator_file(scratch->path(), name));
  }
  return run;
}

}  // namespace qn
