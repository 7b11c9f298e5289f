// The plot after --simulate: ngspice's curves at low mains over the solver's,
// on the same time base, and the plot from the solver alone, with the reason
// said, when the simulator or the file of its curves fails.
#include "commands/design_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/design_command_fixture.h"
#include "netlist/design_simulation.h"
#include "support/missing_component.h"

namespace qn {
namespace {

namespace fs = std::filesystem;
using testing::file_text;

bool ngspice_missing() { return std::system("command -v ngspice >/dev/null 2>&1") != 0; }

const PlotSeries* named(const SupplyPlot& plot, const std::string& name) {
  for (const PlotSeries& series : plot.series) {
    if (series.name == name) return &series;
  }
  return nullptr;
}

using Points = std::vector<std::pair<double, double>>;

double lowest(const Points& points) {
  return std::min_element(points.begin(), points.end(), [](auto a, auto b) { return a.second < b.second; })->second;
}
double highest(const Points& points) {
  return std::max_element(points.begin(), points.end(), [](auto a, auto b) { return a.second < b.second; })->second;
}
// When the line is highest within a stretch of time.
double peak_time_ms(const Points& points, double from_ms, double to_ms) {
  std::pair<double, double> top{0, -1e9};
  for (const auto& point : points) {
    if (point.first >= from_ms && point.first <= to_ms && point.second > top.second) top = point;
  }
  return top.first;
}

class DesignPlot : public testing::DesignCommandRun {};

// As the command does it: the design, the simulation with its curves, the plot.
TEST_F(DesignPlot, NgspicesCurvesLieOverTheSolversAtLowMains) {
  if (ngspice_missing()) QN_SKIP_OUTSIDE_CI("ngspice is not installed");
  struct Case {
    DesignKind kind;
    float vout;
    float iload;
  };
  for (const Case& c : {Case{DesignKind::positive, 12, 0.5f}, Case{DesignKind::negative, -15, 3}}) {
    SCOPED_TRACE(c.vout);
    DesignRequest request;
    request.kind = c.kind;
    request.vout = c.vout;
    request.iload = c.iload;
    request.drive_c = drive.path();
    const Expected<DesignOutcome> run = run_design(request);
    ASSERT_TRUE(run) << run.failure().message;
    DesignOutcome outcome = *run;
    const SupplyPlot solved = design_plot(request, outcome);
    EXPECT_TRUE(std::none_of(solved.series.begin(), solved.series.end(), [](const auto& s) { return s.simulated; }));

    outcome.simulation = simulate_design(outcome.model, outcome.record, request.assumptions, {}, true);
    ASSERT_FALSE(outcome.simulation->failure) << *outcome.simulation->failure;
    const SupplyPlot plot = design_plot(request, outcome);
    ASSERT_EQ(plot.series.size(), solved.series.size() + 3);
    const PlotSeries* reservoir = named(plot, "reservoir, ngspice, low mains");
    const PlotSeries* output = named(plot, "output, ngspice, low mains");
    const PlotSeries* current = named(plot, "secondary, ngspice, low mains");
    ASSERT_TRUE(reservoir && output && current);
    const PlotSeries& solver_reservoir = *named(plot, "reservoir, low mains, full load");
    const PlotSeries& solver_current = *named(plot, "secondary, low mains, full load");

    // The same two cycles on the same time base.
    for (const PlotSeries* series : {reservoir, output, current}) {
      EXPECT_LE(series->points.size(), most_simulated_points);
      EXPECT_NEAR(series->points.front().first, plot.time_ms.low, 0.2);
      EXPECT_NEAR(series->points.back().first, plot.time_ms.high, 0.2);
    }
    // Both begin at the secondary's rising zero crossing: the charging
    // pulses peak together, forwards in each odd half cycle, back in each even.
    const double half_ms = plot.time_ms.high / 4;
    for (int half = 0; half < 4; ++half) {
      SCOPED_TRACE(half);
      const double sign = half % 2 ? -1 : 1;
      Points signed_simulated, signed_solved;
      for (const auto& [t, a] : current->points) signed_simulated.emplace_back(t, sign * a);
      for (const auto& [t, a] : solver_current.points) signed_solved.emplace_back(t, sign * a);
      EXPECT_NEAR(peak_time_ms(signed_simulated, half * half_ms, (half + 1) * half_ms),
                  peak_time_ms(signed_solved, half * half_ms, (half + 1) * half_ms), 0.4);
    }
    // The ranges: magnitudes that agree with the solver's and with the run's own measurements.
    const StageMeasurements& low = *outcome.simulation->at(MainsLevel::low);
    EXPECT_NEAR(lowest(reservoir->points), low.input_trough_v, 0.01);
    EXPECT_NEAR(highest(reservoir->points), low.input_peak_v, 0.01);
    EXPECT_NEAR(lowest(reservoir->points), lowest(solver_reservoir.points), 0.05);
    EXPECT_NEAR(highest(reservoir->points), highest(solver_reservoir.points), 0.05);
    EXPECT_NEAR(lowest(output->points), low.output_min_v, 0.01);
    EXPECT_NEAR(highest(current->points), highest(solver_current.points), 0.05 * highest(solver_current.points));
    EXPECT_NEAR(lowest(current->points), -highest(current->points), 0.05 * highest(current->points));
    for (const PlotSeries* series : {reservoir, output, current}) {
      const PlotRange& axis = series->lower_panel ? plot.amperes : plot.volts;
      EXPECT_GE(lowest(series->points), axis.low);
      EXPECT_LE(highest(series->points), axis.high);
    }
  }
}

// Runs the real ngspice, then does `after` to the file of its curves.
std::string ngspice_then(const testing::TemporaryDirectory& drive, const std::string& name, const std::string& after) {
  const fs::path bin = drive.path() / name;
  fs::create_directories(bin);
  const std::string real = "/usr/bin/ngspice";
  std::ofstream(bin / "ngspice") << "#!/bin/sh\nPATH=/usr/bin:/bin\n"
                                 << real << " \"$@\"\nstatus=$?\n"
                                 << after << "\nexit $status\n";
  fs::permissions(bin / "ngspice", fs::perms::owner_all);
  return bin.string();
}

TEST_F(DesignPlot, WithoutTheCurvesThePlotIsTheSolversAndTheReasonIsSaid) {
  const fs::path alone = drive.path() / "alone.png";
  const auto solver = design({"positive", "--vout", "12", "--iload", "0.5", "--plot", alone.string()});
  ASSERT_EQ(solver.status, 0) << solver.err;
  const std::string solver_png = file_text(alone);

  // No simulator at all: the plot as without --simulate, and status 7.
  const fs::path missing = drive.path() / "missing.png";
  const auto no_simulator =
      design({"positive", "--vout", "12", "--iload", "0.5", "--simulate", "--plot", missing.string()},
             {{"PATH", (drive.path() / "empty").string()}});
  EXPECT_EQ(no_simulator.status, 7);
  EXPECT_EQ(no_simulator.err,
            "quarnelis design: cannot simulate: ngspice was not found on the PATH (install the Debian package "
            "ngspice); the plot shows the solver's curves alone\n");
  EXPECT_TRUE(file_text(missing) == solver_png);

  if (ngspice_missing()) QN_SKIP_OUTSIDE_CI("ngspice is not installed");
  struct Case {
    const char* name;
    std::string after;
    std::string says;
  };
  const Case cases[] = {
      {"garbled", "echo 'time v(p_input) v(p_out) secondary_a' > waveform_low.data; echo '0 1 2' >> waveform_low.data",
       "line 2 has 3 fields, not 4"},
      {"huge", "head -c 5000000 /dev/zero > waveform_low.data", "it is larger than 4 MiB"},
      {"removed", "rm -f waveform_low.data", "the simulator wrote no such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path plot = drive.path() / (std::string(c.name) + ".png");
    const auto result = design({"positive", "--vout", "12", "--iload", "0.5", "--simulate", "--plot", plot.string()},
                               {{"PATH", ngspice_then(drive, c.name, c.after)}});
    // The simulation's figures stand; only the curves are missing.
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("Simulated in ngspice"), std::string::npos);
    EXPECT_EQ(result.err,
              "quarnelis design: the plot shows the solver's curves alone: cannot read the simulator's "
              "waveform_low.data: " +
                  c.says + "\n");
    EXPECT_TRUE(file_text(plot) == solver_png);
  }
  // With the curves the picture differs from the solver's, and nothing is said.
  const fs::path drawn = drive.path() / "drawn.png";
  const auto simulated = design({"positive", "--vout", "12", "--iload", "0.5", "--simulate", "--plot", drawn.string()});
  EXPECT_EQ(simulated.status, 0);
  EXPECT_EQ(simulated.err, "");
  EXPECT_FALSE(file_text(drawn) == solver_png);
}

}  // namespace
}  // namespace qn
