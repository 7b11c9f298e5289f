/*
 * Builds the plot's data from a finished design: a title line, the solver's curves and, after a
 * successful simulation, the simulated ones over them.
 */
#include "commands/design_plot.h"

#include <string>

#include "commands/stage_parts.h"
#include "design/shortest_decimal.h"

namespace qn {

SupplyPlot design_plot(const DesignRequest& request, const DesignOutcome& outcome) {
  const DesignModel& model = outcome.model;
  // The regulator has to be set, as it is read unchecked; the transistor may be null and then adds
  // no words.
  const std::string words = std::string(design_kind_name(request.kind)) + " " + shortest_decimal(request.vout) + " V " +
                            shortest_decimal(request.iload) + " A, " + std::string(model.regulator->part) +
                            (model.transistor ? " and " + transistors_words(model) : "");
  SupplyPlot plot = supply_plot(model, outcome.verdict, words);
  if (outcome.simulation && !outcome.simulation->low_mains_waveform.empty()) {
    SimulatedCurves curves;
    for (const WaveformSample& sample : outcome.simulation->low_mains_waveform) {
      // The plot's time axis is in milliseconds: a sample at 0.02 s lands at 20.
      const double t_ms = sample.time_s * 1000;
      curves.reservoir_v.emplace_back(t_ms, sample.reservoir_v);
      curves.output_v.emplace_back(t_ms, sample.output_v);
      curves.secondary_a.emplace_back(t_ms, sample.secondary_a);
    }
    add_simulated(plot, curves);
  }
  return plot;
}

}  // namespace qn
