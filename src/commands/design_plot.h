#pragma once
#include "commands/design_request.h"
#include "commands/design_run.h"
#include "plot/supply_plot.h"

namespace qn {

// The plot of a design: the solved supply at its four operating points and,
// after a simulation that brought them back, ngspice's curves at low mains
// over the solver's. Its title names the design and its verdict.
SupplyPlot design_plot(const DesignRequest& request, const DesignOutcome& outcome);

}  // namespace qn
