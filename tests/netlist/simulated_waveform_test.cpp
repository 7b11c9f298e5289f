// The reader of the waveforms the simulator writes: a window of a good file,
// every way a file can be wrong, and the file a real ngspice run writes.
#include "netlist/simulated_waveform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>

#include "netlist/design_simulation.h"
#include "netlist/spice_netlist.h"
#include "support/designed_record.h"
#include "support/missing_component.h"

namespace qn {
namespace {

const std::string header = " time            v(p_input)      v(p_out)        secondary_a    \n";

// Samples every millisecond from 0 to 60 ms, as wrdata writes them.
std::string three_cycles() {
  std::string text = header;
  for (int ms = 0; ms <= 60; ++ms) {
    // A row comes to at most 65 characters, so snprintf never truncates it here. A wider format
    // has to stay below 128, or the row would lose its newline and run into the next.
    char line[128];
    // The reservoir voltage climbs 0.01 V a row, so a value tells which row it came from: 15.2 V
    // can only be the one at 20 ms. The current is -1.5 A at 5, 15, 25 ms and so on, and zero
    // elsewhere.
    std::snprintf(line, sizeof line, " %.8e  %.8e  %.8e %.8e \n", ms / 1000.0, 15 + ms / 100.0, 12.0,
                  ms % 10 == 5 ? -1.5 : 0.0);
    text += line;
  }
  return text;
}

TEST(WaveformReader, ReadsTheWindowFromItsStart) {
  const WaveformReading reading = read_waveform(three_cycles(), 0.020, 0.060);
  ASSERT_FALSE(reading.failure) << *reading.failure;
  // Both ends of the window count: the rows at 20 ms to 60 ms are 41.
  ASSERT_EQ(reading.samples.size(), 41u);
  // Times are given from the window's start, so the row at 20 ms reads 0 and the one at 60 ms
  // reads 0.040. The latter is a difference of two rounded decimals, hence the tolerance.
  EXPECT_DOUBLE_EQ(reading.samples.front().time_s, 0);
  EXPECT_NEAR(reading.samples.back().time_s, 0.040, 1e-12);
  EXPECT_DOUBLE_EQ(reading.samples.front().reservoir_v, 15.2);
  EXPECT_DOUBLE_EQ(reading.samples[5].secondary_a, -1.5);  // at 25 ms
  EXPECT_DOUBLE_EQ(reading.samples[7].output_v, 12);
}

TEST(WaveformReader, RefusesAFileThatIsWrongInOneLine) {
  const std::string good = three_cycles();
  // Must match what three_cycles prints for 0 ms in its columns, since the case with too few
  // samples builds its text from it.
  const std::string first_row = " 0.00000000e+00  1.50000000e+01  1.20000000e+01 0.00000000e+00 \n";
  // Each call changes a fresh copy of the good text, so a case carries its own fault alone. The
  // text sought must occur exactly as written: if find came to npos, replace would throw
  // std::out_of_range.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const auto row_at_30_ms = [&](const std::string& to) {
    return replaced(" 3.00000000e-02  1.53000000e+01  1.20000000e+01 0.00000000e+00 \n", to);
  };
  struct Case {
    const char* name;
    std::string text;
    std::string failure;
  };
  // Some cases turn on more than their name says. The text cut short still ends in a readable
  // number, e+0, so only the lost newline gives it away. The one with too few samples has rows at
  // 0 and 60 ms, which span the window though only the second lies in it. The one past the limit
  // also lacks its final newline, so its expected message fixes that size is judged before the
  // last line.
  const Case cases[] = {
      {"empty", "", "it is empty"},
      {"cut short", good.substr(0, good.size() - 3), "its last line is cut short"},
      {"a header alone", header, "it holds no samples"},
      {"no header", good.substr(header.size()),
       "its first line does not name the columns time v(p_input) v(p_out) secondary_a"},
      {"another column", replaced("v(p_out)", "v(out)"),
       "its first line does not name the columns time v(p_input) v(p_out) secondary_a"},
      {"a column more", replaced("secondary_a", "secondary_a i(vsec)"),
       "its first line does not name the columns time v(p_input) v(p_out) secondary_a"},
      {"a field short", row_at_30_ms("0.03 15.3 12\n"), "line 32 has 3 fields, not 4"},
      {"a field over", row_at_30_ms("0.03 15.3 12 0 7\n"), "line 32 has more than 4 fields, not 4"},
      {"a blank line", row_at_30_ms("\n"), "line 32 has 0 fields, not 4"},
      {"a word", row_at_30_ms("0.03 15.3 twelve 0\n"), "line 32 has a field that is no finite number"},
      {"nan", row_at_30_ms("0.03 nan 12 0\n"), "line 32 has a field that is no finite number"},
      {"beyond a double", row_at_30_ms("0.03 1e999 12 0\n"), "line 32 has a field that is no finite number"},
      {"a number and more", row_at_30_ms("0.03 15.3V 12 0\n"), "line 32 has a field that is no finite number"},
      {"a carriage return", row_at_30_ms("0.03 15.3 12 0\r\n"), "line 32 has a field that is no finite number"},
      {"time running back", row_at_30_ms("0.030 15.3 12 0\n 0.0299 15.3 12 0\n"), "line 33: the time runs back"},
      {"starting late", good.substr(0, header.size()) + good.substr(good.find(" 2.50000000e-02")),
       "its samples run from 0.025 s to 0.06 s, not over the window from 0.02 s to 0.06 s"},
      {"ending early", good.substr(0, good.find(" 5.50000000e-02")),
       "its samples run from 0 s to 0.054 s, not over the window from 0.02 s to 0.06 s"},
      {"too few samples", header + first_row + " 6.0e-02 15 12 0\n",
       "it holds 1 samples over the window, too few to draw"},
      {"past the limit", good + std::string(waveform_text_limit, ' '), "it is larger than 4 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WaveformReading reading = read_waveform(c.text, 0.020, 0.060);
    ASSERT_TRUE(reading.failure);
    EXPECT_EQ(*reading.failure, c.failure);
    // A refusal hands back no samples, not even the good rows read before the bad line.
    EXPECT_TRUE(reading.samples.empty());
  }
}

// Only the level asked for writes its waveforms, right after its run: a
// simulation without them runs the deck it always ran.
TEST(WaveformReader, OnlyTheLevelAskedForWritesItsWaveforms) {
  const Assumptions assumptions;
  const DesignRecord record = testing::designed_record(DesignKind::positive, 12, 0.5f);
  const DesignModel model = model_design(record, assumptions);
  // The second level is left at its default conditions; neither asks for a waveform.
  const std::string plain = spice_levels_deck(model, record, assumptions, {{.level = MainsLevel::low}, {}});
  EXPECT_EQ(plain.find("wrdata"), std::string::npos);
  const std::string deck = spice_levels_deck(
      model, record, assumptions, {{.level = MainsLevel::low, .write_waveform = true}, {.level = MainsLevel::high}});
  // The newlines at both ends make this match a whole line, with the columns in the order the
  // reader's header check expects.
  const std::size_t written = deck.find("\nwrdata waveform_low.data v(p_input) v(p_out) secondary_a\n");
  ASSERT_NE(written, std::string::npos) << deck;
  // The match begins at the newline, so its own wrdata starts at written + 1. Searching from
  // written + 2 steps past that and finds only a second one.
  EXPECT_EQ(deck.find("wrdata", written + 2), std::string::npos);
  // The write has to follow the low run and come before the high level starts, or it would hold no
  // data or another level's.
  EXPECT_LT(deck.find("echo qn_level low\nrun\n"), written);
  EXPECT_GT(deck.find("echo qn_level high\n"), written);
}

// The shell's exit status is nonzero when it finds no such program on the PATH; the redirections
// keep its output out of the test log.
bool ngspice_missing() { return std::system("command -v ngspice >/dev/null 2>&1") != 0; }

// What ngspice writes at low mains reads back over the two measured cycles,
// and agrees with the figures the same run measured.
TEST(WaveformReader, ReadsWhatNgspiceWritesAtLowMains) {
  if (ngspice_missing()) QN_SKIP_OUTSIDE_CI("ngspice is not installed");
  const Assumptions assumptions;
  // One stage of each polarity. The f suffixes matter: the braced list needs both tuples to have
  // one type, and a plain 12.0 would make a double of it.
  for (const auto& [kind, vout, iload] :
       {std::tuple{DesignKind::positive, 12.0f, 0.5f}, std::tuple{DesignKind::negative, -15.0f, 3.0f}}) {
    SCOPED_TRACE(vout);
    const DesignRecord record = testing::designed_record(kind, vout, iload);
    const DesignModel model = model_design(record, assumptions);
    const DesignSimulation simulation = simulate_design(model, record, assumptions, {}, true);
    ASSERT_FALSE(simulation.failure) << *simulation.failure;
    // A waveform that could not be read is reported apart from a failed simulation, so both are
    // checked before the samples are used.
    ASSERT_FALSE(simulation.waveform_failure) << *simulation.waveform_failure;
    const std::vector<WaveformSample>& wave = simulation.low_mains_waveform;
    ASSERT_GE(wave.size(), 100u);
    // Two 20 ms cycles make a window of 40 ms counted from 0; the samples must reach within 0.2 ms
    // of either end.
    EXPECT_LT(wave.front().time_s, 0.0002);
    EXPECT_GT(wave.back().time_s, 0.0398);
    const StageMeasurements& low = *simulation.at(MainsLevel::low);
    // The starting values lie far outside any voltage here, so the first sample replaces all
    // three.
    double trough = 1e9, peak = -1e9, output_min = 1e9;
    for (const WaveformSample& sample : wave) {
      // The extremes are taken afresh from the samples, to be held against what ngspice measured
      // in the same run, within 10 mV.
      trough = std::min(trough, sample.reservoir_v);
      peak = std::max(peak, sample.reservoir_v);
      output_min = std::min(output_min, sample.output_v);
    }
    // Magnitudes, for a negative stage too.
    EXPECT_NEAR(trough, low.input_trough_v, 0.01);
    EXPECT_NEAR(peak, low.input_peak_v, 0.01);
    EXPECT_NEAR(output_min, low.output_min_v, 0.01);
  }
  // Without the waveform asked for, nothing is written or read.
  const DesignRecord record = testing::designed_record(DesignKind::positive, 12, 0.5f);
  // The last argument is left out here, where the runs above pass true.
  const DesignSimulation plain = simulate_design(model_design(record, assumptions), record, assumptions, {});
  ASSERT_FALSE(plain.failure) << *plain.failure;
  EXPECT_TRUE(plain.low_mains_waveform.empty());
  // Not asking is no failure: the samples are empty and no reason is given.
  EXPECT_FALSE(plain.waveform_failure);
}

}  // namespace
}  // namespace qn
