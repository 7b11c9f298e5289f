#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "design/design_kind.h"
#include "design/design_record.h"
#include "design/part_data.h"
#include "design/supply_design.h"

namespace qn {

// Parts the user names in place of the tables' choice.
struct PartChoice {
  std::optional<std::string> regulator;
  std::optional<std::string> transistor;  // "none": no pass transistor; "2xMJ2955": two in parallel
  std::optional<std::string> bridge;
  std::optional<double> sense_ohm;  // one of sense_resistor_values(), for a stage with a pass transistor
};

// The sense resistors a stage may have in place of the tables' 0.6 Ω: the
// E12 values from 0.1 to 10 Ω, ascending.
std::span<const double> sense_resistor_values();

// The parts that can serve a design: a regulator of its kind and output
// (any adjustable part for the adjustable design), a pass transistor of its
// polarity (PNP for the positive designs, NPN for the negative), any bridge.
std::vector<const RegulatorData*> regulators_serving(DesignKind kind, float vout);
std::vector<const TransistorData*> transistors_serving(DesignKind kind);

// The choice put into a record the calculation made (and the bridge into the
// supply options); the parts that serve are those of the record's kind.
// Empty when every part named can serve the design, else one line naming the
// option and the parts it accepts. A sense resistor is refused for a stage
// left without a pass transistor.
std::string apply_part_choice(const PartChoice& choice, DesignRecord& record, SupplyOptions& supply);

}  // namespace qn
