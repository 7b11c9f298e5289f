#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/supply_design.h"

namespace qn {

// The waveforms of one mains level, as the simulator writes them after its
// run (`wrdata`): the time, then the reservoir and the output as magnitudes,
// and the current out of the winding's first end, positive while the
// secondary's EMF is (as the solver's is over its first half cycle).
inline constexpr std::string_view secondary_current_vector = "secondary_a";
inline constexpr std::array<std::string_view, 4> waveform_columns = {"time", "v(p_input)", "v(p_out)",
                                                                     secondary_current_vector};
// The file of a level's waveforms, in the simulator's working directory.
std::string waveform_file_name(MainsLevel level);

// A text larger than this is refused unread: three cycles take some 50 kB.
inline constexpr std::size_t waveform_text_limit = std::size_t{4} << 20;

struct WaveformSample {
  double time_s = 0;  // from the start of the window read
  double reservoir_v = 0;
  double output_v = 0;
  double secondary_a = 0;
};

// What a waveform file held over a window of the run, or why it held nothing
// usable: one line ("line 12 has 3 numbers, not 4").
struct WaveformReading {
  std::vector<WaveformSample> samples;  // in time order, each time from `from_s`
  std::optional<std::string> failure;
};

// Reads the samples from `from_s` to `to_s` of a waveform file: its header
// must name `waveform_columns` and every other line hold one finite number
// per column, with the time never running back, and the samples must cover
// the window. Never throws.
WaveformReading read_waveform(std::string_view text, double from_s, double to_s);

}  // namespace qn
