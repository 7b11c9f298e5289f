// Reading the waveforms the simulator wrote, from any bytes, over the window
// from 20 to 60 ms. Beyond not crashing it asserts that a failure is one line
// with no samples, and that samples read are finite, in time order and within
// the window, and enough to draw.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "netlist/simulated_waveform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const qn::WaveformReading reading = qn::read_waveform(text, 0.020, 0.060);
  if (reading.failure) {
    FUZZ_CHECK(!reading.failure->empty(), "an empty failure");
    FUZZ_CHECK(reading.failure->find('\n') == std::string::npos, "a failure of more than one line");
    FUZZ_CHECK(reading.samples.empty(), "%zu samples beside a failure", reading.samples.size());
    return 0;
  }
  FUZZ_CHECK(reading.samples.size() >= 16, "only %zu samples", reading.samples.size());
  double previous = 0;
  for (const qn::WaveformSample& sample : reading.samples) {
    FUZZ_CHECK(std::isfinite(sample.reservoir_v) && std::isfinite(sample.output_v) && std::isfinite(sample.secondary_a),
               "a sample read as %g %g %g", sample.reservoir_v, sample.output_v, sample.secondary_a);
    FUZZ_CHECK(sample.time_s >= previous && sample.time_s <= 0.040 + 1e-12, "a time of %g s after %g s", sample.time_s,
               previous);
    previous = sample.time_s;
  }
  return 0;
}
