#pragma once
#include <optional>
#include <string>
#include <vector>

#include "design/diode_models.h"

namespace qn {

// A bridge rectifier with its reservoir at one operating point: the
// secondary's EMF, e(t) = emf_peak_v × sin(2πft), behind source_ohm, two
// conducting diodes of one model, the reservoir, and a constant-current load
// (a regulator draws a constant current while it regulates).
struct RectifierCircuit {
  double emf_peak_v = 0;
  double source_ohm = 0;
  DiodeAtTemperature diode;
  double mains_hz = 50;
  double capacitance_f = 0;
  double load_a = 0;
};

// The settled waveform's figures. An infeasible point (the source cannot
// carry the load at all) has its voltages 0 and no currents.
struct RectifierPoint {
  bool feasible = true;
  double trough_v = 0;
  double peak_v = 0;
  double mean_v = 0;
  double start_v = 0;  // at the source's zero crossing, where a simulation can start it settled
  std::optional<double> secondary_rms_a;
  std::optional<double> diode_peak_a;
  std::optional<double> ripple_rms_a;    // the reservoir's: sqrt(I_rms² − I²)
  std::optional<double> conduction_deg;  // degrees of a half period with i above 1 % of its peak
};

// The chopped-cosine estimate: the diode pair linearised at half the peak
// current, the reservoir voltage flat while it charges. Cheap, a little
// optimistic on the trough and pessimistic on the RMS current; used to rank
// candidates and to start the solver.
struct RectifierEstimate {
  bool feasible = true;
  double trough_v = 0;
  double peak_v = 0;
  double mean_v = 0;
  double secondary_rms_a = 0;
  double diode_peak_a = 0;
  double conduction_deg = 0;
  double start_v = 0;  // the reservoir at the source's zero crossing
};
RectifierEstimate estimate_rectifier(const RectifierCircuit& circuit);

// The periodic steady state, by shooting on the half-period map; the
// failure says why when it does not converge or its charge does not balance.
struct RectifierSolution {
  RectifierPoint point;
  std::optional<std::string> failure;
  int passes = 0;  // evaluations of the half-period map
};
RectifierSolution solve_rectifier(const RectifierCircuit& circuit);

// The waveform over one half period of the source from its zero crossing,
// with the reservoir starting at `start_v` (a settled point's start_v gives
// the settled waveform, which repeats every half period): the time, the
// reservoir's voltage and the rectified current, in time order.
struct WaveSample {
  double time_s = 0;
  double reservoir_v = 0;
  double current_a = 0;
};
std::vector<WaveSample> rectifier_waveform(const RectifierCircuit& circuit, double start_v);

}  // namespace qn
