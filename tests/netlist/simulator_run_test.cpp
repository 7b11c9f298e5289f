// Running the simulator: a missing program, one that hangs or is interrupted,
// one that fails, and the scratch files gone afterwards in every case.
#include "netlist/simulator_run.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "netlist/design_simulation.h"
#include "stage_designs.h"
#include "support/temporary_directory.h"

namespace qn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* divider = "divider\nV1 a 0 10\nR1 a b 1k\nR2 b 0 1k\n.op\n.end\n";

// A temporary directory of the test's own, made the one the runner uses.
class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = root_.directory("tmp");
    const char* previous = std::getenv("TMPDIR");
    if (previous) previous_tmpdir_ = previous;
    setenv("TMPDIR", scratch_.c_str(), 1);
  }
  void TearDown() override {
    if (previous_tmpdir_) {
      setenv("TMPDIR", previous_tmpdir_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

  // A stand-in for the simulator: a shell script that does `body`.
  std::string fake_simulator(const std::string& body) {
    const fs::path script = root_.path() / "fake-ngspice";
    std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(script, fs::perms::owner_all);
    return script.string();
  }

  bool scratch_is_empty() const { return fs::is_empty(scratch_); }

  testing::TemporaryDirectory root_;
  fs::path scratch_;
  std::optional<std::string> previous_tmpdir_;
};

TEST_F(RunnerTest, RunsNgspiceOnTheNetlist) {
  const SimulatorRun run = run_simulator(divider, {});
  ASSERT_FALSE(run.failure) << *run.failure;
  EXPECT_NE(run.output.find("5.000000e+00"), std::string::npos) << run.output;  // v(b), half of 10 V
  EXPECT_TRUE(scratch_is_empty());
}

TEST_F(RunnerTest, NamesTheDebianPackageWhenTheSimulatorIsMissing) {
  SimulatorSettings settings;
  settings.program = "quarnelis-no-such-simulator";
  const SimulatorRun run = run_simulator(divider, settings);
  ASSERT_TRUE(run.failure);
  EXPECT_EQ(*run.failure, "quarnelis-no-such-simulator was not found on the PATH (install the Debian package ngspice)");
  EXPECT_TRUE(run.missing);
  EXPECT_TRUE(scratch_is_empty());
}

TEST_F(RunnerTest, StopsASimulatorThatHangsAtTheTimeLimit) {
  SimulatorSettings settings;
  // It leaves a file behind and then outlives any patience.
  settings.program = fake_simulator("echo started; : > spice.raw; exec sleep 30");
  settings.time_limit = 300ms;
  const auto start = std::chrono::steady_clock::now();
  const SimulatorRun run = run_simulator(divider, settings);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(run.failure);
  EXPECT_TRUE(run.timed_out);
  EXPECT_NE(run.failure->find("did not finish within 0.3 s and was stopped"), std::string::npos) << *run.failure;
  EXPECT_LT(took, 5s);
  EXPECT_TRUE(scratch_is_empty());
}

TEST_F(RunnerTest, StopsASimulatorThatClosesItsOutputAndStaysRunning) {
  SimulatorSettings settings;
  settings.program = fake_simulator("exec >/dev/null 2>&1; exec sleep 30");
  settings.time_limit = 300ms;
  const SimulatorRun run = run_simulator(divider, settings);
  ASSERT_TRUE(run.failure);
  EXPECT_TRUE(run.timed_out);
  EXPECT_TRUE(scratch_is_empty());
}

// Whether a process is gone (a zombie waiting for its new parent counts as gone).
bool ends_soon(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  for (;;) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
}

// What a simulator starts goes with it: one left holding the output neither
// turns a finished run into a time-out nor outlives the run, and neither
// does one left behind by a simulator stopped at the time limit.
TEST_F(RunnerTest, WhatTheSimulatorStartsEndsWithTheRun) {
  struct Case {
    const char* what;
    const char* last_step;
    bool finishes;
  };
  const Case cases[] = {
      {"hung", "exec sleep 30", false},
      {"finished", "echo figures", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path started = root_.path() / (std::string(c.what) + ".pid");
    SimulatorSettings settings;
    // The child keeps the simulator's standard output and error open for 30 s.
    settings.program = fake_simulator("sleep 30 & echo $! > '" + started.string() + "'; " + c.last_step);
    settings.time_limit = 1500ms;
    const auto start = std::chrono::steady_clock::now();
    const SimulatorRun run = run_simulator(divider, settings);
    const auto took = std::chrono::steady_clock::now() - start;
    if (c.finishes) {
      ASSERT_FALSE(run.failure) << *run.failure;
      EXPECT_EQ(run.output, "figures\n");
      EXPECT_LT(took, 1s);
    } else {
      ASSERT_TRUE(run.failure);
      EXPECT_TRUE(run.timed_out);
    }
    pid_t child = 0;
    std::ifstream(started) >> child;
    ASSERT_GT(child, 0);
    const bool gone = ends_soon(child);
    EXPECT_TRUE(gone) << "the simulator's child " << child << " outlived the run";
    if (!gone) kill(child, SIGKILL);
    EXPECT_TRUE(scratch_is_empty());
  }
}

// Under nohup, or in a background job, a hang-up or a Ctrl-C was meant never
// to reach the program: the simulation does not end for one either.
TEST_F(RunnerTest, SignalsIgnoredWhenTheRunBeginsStayIgnored) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction hangup_before {};
  struct sigaction interrupt_before {};
  sigaction(SIGHUP, &ignore, &hangup_before);
  sigaction(SIGINT, &ignore, &interrupt_before);
  SimulatorSettings settings;
  settings.program = fake_simulator("kill -HUP $PPID; kill -INT $PPID; sleep 0.2; echo figures");
  const SimulatorRun run = run_simulator(divider, settings);
  struct sigaction hangup_after {};
  struct sigaction interrupt_after {};
  sigaction(SIGHUP, &hangup_before, &hangup_after);
  sigaction(SIGINT, &interrupt_before, &interrupt_after);
  EXPECT_FALSE(run.failure) << *run.failure;
  EXPECT_EQ(run.output, "figures\n");
  // And they are left as they were found.
  EXPECT_EQ(hangup_after.sa_handler, SIG_IGN);
  EXPECT_EQ(interrupt_after.sa_handler, SIG_IGN);
}

TEST_F(RunnerTest, AnInterruptStopsTheSimulatorAndLeavesNoFilesBehind) {
  SimulatorSettings settings;
  // It says it is running, past leaving a file, in a file outside its scratch directory.
  const fs::path running = root_.path() / "running";
  settings.program = fake_simulator(": > spice.raw; : > '" + running.string() + "'; exec sleep 30");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    run_simulator(divider, settings);
    _exit(0);  // not reached: the interrupt ends the process once the files are gone
  }
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!fs::exists(running) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
  EXPECT_TRUE(fs::exists(running)) << "the simulator never started";
  kill(child, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_TRUE(scratch_is_empty());
}

// The three levels share one time limit: each run is handed what is left of
// it, read from a clock the test moves itself by what each run took, so the
// limits are exact however busy the machine is.
TEST(SimulationTimeLimit, EachRunIsHandedWhatIsLeftOfTheOneLimit) {
  struct Case {
    const char* what;
    std::vector<int> took_ms;    // what each run took in turn; -1: stopped at the limit it was handed
    int runs_to_settle;          // the reservoir settles in the run with this number
    std::vector<int> limits_ms;  // what each run was handed
    std::string failure;         // "" for a simulation that completes
  };
  const std::string stopped = "ngspice did not finish within 0.5 s and was stopped (low, nominal and high mains)";
  const Case cases[] = {
      {"the third run is stopped", {200, 200, -1}, 8, {500, 300, 100}, stopped},
      {"settled within the limit", {200, 200}, 2, {500, 300}, ""},
      {"settled in the last moment", {250, 249}, 2, {500, 250}, ""},
      {"a run that ends just past the limit leaves the next one a moment", {600, -1}, 8, {500, 1}, stopped},
      {"stopped in the first run", {-1}, 8, {500}, stopped},
  };
  const DesignRecord record = testing::twelve_volt_half_amp();
  const Assumptions assumptions;
  const DesignModel model = model_design(record, assumptions);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    std::vector<int> limits_ms;
    SimulationDriver driver;
    driver.now = [&now] { return now; };
    driver.run = [&](std::string_view, const SimulatorSettings& handed, const std::vector<std::string>&) {
      limits_ms.push_back(static_cast<int>(handed.time_limit.count()));
      const std::size_t run = limits_ms.size() - 1;
      SimulatorRun result;
      if (run >= c.took_ms.size()) {
        result.failure = "run more often than the case allows";
        return result;
      }
      if (c.took_ms[run] < 0) {
        now += handed.time_limit;
        result.failure = "stopped";
        result.timed_out = true;
        return result;
      }
      now += std::chrono::milliseconds(c.took_ms[run]);
      const bool settled = static_cast<int>(run) + 1 >= c.runs_to_settle;
      for (const char* level : {"low", "nominal", "high"}) {
        result.output += std::string(level_marker) + " " + level + "\n";
        for (const std::string_view name :
             {input_trough_name, first_trough_name, reservoir_end_name, regulator_headroom_name, input_peak_name,
              output_min_name, output_max_name, output_ripple_name, regulator_current_name, regulator_power_name}) {
          result.output += std::string(name) + " = 1\n";
        }
        result.output += std::string(last_trough_name) + (settled ? " = 1\n" : " = 2\n");
      }
      return result;
    };
    const DesignSimulation simulation =
        simulate_design(model, record, assumptions, {.time_limit = 500ms}, false, driver);
    EXPECT_EQ(limits_ms, c.limits_ms);
    if (c.failure.empty()) {
      EXPECT_FALSE(simulation.failure) << *simulation.failure;
      EXPECT_EQ(simulation.levels.size(), 3u);
    } else {
      ASSERT_TRUE(simulation.failure);
      EXPECT_EQ(*simulation.failure, c.failure);
      EXPECT_TRUE(simulation.levels.empty());
    }
  }
}

TEST_F(RunnerTest, ReportsTheSimulatorsComplaintInOneLine) {
  const SimulatorRun run = run_simulator("broken\nV1 a 0 1\nR1 a b nonsense\n.op\n.end\n", {});
  ASSERT_TRUE(run.failure);
  EXPECT_TRUE(run.failure->starts_with("ngspice failed: ")) << *run.failure;
  EXPECT_EQ(run.failure->find('\n'), std::string::npos);
  EXPECT_TRUE(scratch_is_empty());
}

TEST_F(RunnerTest, ReportsASimulatorEndedByASignal) {
  SimulatorSettings settings;
  settings.program = fake_simulator("kill -9 $$");
  const SimulatorRun run = run_simulator(divider, settings);
  ASSERT_TRUE(run.failure);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(*run.failure, settings.program + " was ended by signal 9");
  EXPECT_TRUE(scratch_is_empty());
}

TEST_F(RunnerTest, TheSimulatorSeesTheNetlistAndAScratchDirectoryOfItsOwn) {
  SimulatorSettings settings;
  // Prints the netlist it was given; the files it leaves must not outlive it.
  settings.program = fake_simulator("for last; do :; done; cat \"$last\"; : > output.raw");
  const SimulatorRun run = run_simulator(divider, settings);
  ASSERT_FALSE(run.failure) << *run.failure;
  EXPECT_EQ(run.output, divider);
  EXPECT_TRUE(scratch_is_empty());
}

// Files the simulator wrote come back before its directory goes, but only
// plain files of a bounded size: a link, a FIFO (which would block a read) or
// a directory planted under the name is refused, as is a file past the limit.
TEST_F(RunnerTest, BringsBackTheFilesAskedForAndOnlyPlainOnes) {
  struct Case {
    const char* name;
    std::string body;
    std::string content;
    std::string failure;  // what the reason ends with; empty for none
  };
  const Case cases[] = {
      {"plain", "printf 'time v\\n1 2\\n' > wave.data", "time v\n1 2\n", ""},
      {"empty", ": > wave.data", "", ""},
      {"missing", ":", "", "the simulator wrote no such file"},
      {"link", "printf 'secret' > ../outside; ln -s ../outside wave.data", "", "it is a symbolic link"},
      {"fifo", "mkfifo wave.data", "", "it is not a plain file"},
      {"directory", "mkdir wave.data", "", "it is not a plain file"},
      {"past the limit", "head -c " + std::to_string(simulator_file_limit + 1) + " /dev/zero > wave.data", "",
       "it is larger than 4 MiB"},
      {"at the limit", "head -c " + std::to_string(simulator_file_limit) + " /dev/zero > wave.data",
       std::string(simulator_file_limit, '\0'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatorSettings settings;
    settings.program = fake_simulator(c.body);
    const SimulatorRun run = run_simulator(divider, settings, {"wave.data"});
    ASSERT_FALSE(run.failure) << *run.failure;
    ASSERT_EQ(run.files.size(), 1u);
    const SimulatorFile& file = run.files.front();
    EXPECT_EQ(file.name, "wave.data");
    if (c.failure.empty()) {
      EXPECT_FALSE(file.failure) << *file.failure;
      EXPECT_TRUE(file.content == c.content) << file.content.size() << " bytes";
    } else {
      ASSERT_TRUE(file.failure);
      EXPECT_EQ(*file.failure, "cannot read the simulator's wave.data: " + c.failure);
      EXPECT_EQ(file.content, "");
    }
    std::filesystem::remove(scratch_ / "outside");
    EXPECT_TRUE(scratch_is_empty());
  }
  // A run that failed brings nothing back.
  SimulatorSettings settings;
  settings.program = fake_simulator("echo x > wave.data; exit 1");
  const SimulatorRun failed = run_simulator(divider, settings, {"wave.data"});
  EXPECT_TRUE(failed.failure);
  EXPECT_TRUE(failed.files.empty());
}

}  // namespace
}  // namespace qn
