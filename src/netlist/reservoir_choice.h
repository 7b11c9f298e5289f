#pragma once
#include "design/design_model.h"

namespace qn {

// The reservoir capacitor a netlist uses: the capacitance the ripple allows,
// rounded up to a value one can buy. A design that leaves no ripple to allow
// gets the capacitance for 1 V of ripple, and says so.
struct ReservoirChoice {
  double farads = 0;
  bool stated = false;  // no ripple was left: the 1 V value, not the design's
};
ReservoirChoice choose_reservoir(const DesignModel& model, const Assumptions& assumptions);

}  // namespace qn
