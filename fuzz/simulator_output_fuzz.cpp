// Reading the figures from what a simulator printed, for a design with a pass
// transistor or without (the first byte's lowest bit), from any output.
// Beyond not crashing it asserts that every figure read is a finite number,
// that Q1's are there exactly when the design has one, and that a failure is
// one line naming what was missing or was no number.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "netlist/design_simulation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool boosted = (data[0] & 1) != 0;
  const std::string_view output(reinterpret_cast<const char*>(data + 1), size - 1);
  const qn::MeasurementReading reading = qn::read_measurements(output, boosted);
  if (reading.failure) {
    const std::string& failure = *reading.failure;
    FUZZ_CHECK(failure.starts_with("ngspice reported "), "'%s'", failure.c_str());
    FUZZ_CHECK(failure.find('\n') == std::string::npos, "a failure of more than one line");
    return 0;
  }
  const qn::StageMeasurements& m = reading.figures;
  for (const double figure :
       {m.input_trough_v, m.input_peak_v, m.output_min_v, m.output_max_v, m.output_ripple_v, m.first_trough_v,
        m.last_trough_v, m.reservoir_end_v, m.regulator_headroom_v, m.regulator_a, m.regulator_w}) {
    FUZZ_CHECK(std::isfinite(figure), "a figure read as %g", figure);
  }
  FUZZ_CHECK(m.pass_a.has_value() == boosted && m.pass_w.has_value() == boosted, "Q1's figures");
  if (boosted)
    FUZZ_CHECK(std::isfinite(*m.pass_a) && std::isfinite(*m.pass_w), "Q1's figures %g %g", *m.pass_a, *m.pass_w);
  return 0;
}
