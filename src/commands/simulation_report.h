#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_checks.h"
#include "design/design_model.h"
#include "netlist/design_simulation.h"

namespace qn {

// The simulated figure that confirms a check, in words, for the line under
// it; empty for a check the simulation says nothing about.
std::string simulated_beside(CheckId check_id, const DesignModel& model, const DesignSimulation& simulation);

// The figures at the three mains levels as a table for a person, then one
// line for each thing in them that fails the design.
std::string simulation_table_text(const DesignModel& model, const Assumptions& assumptions,
                                  const DesignSimulation& simulation, const std::vector<std::string>& failures,
                                  std::string_view fail_word);

// The same as the report's `simulation` object.
nlohmann::ordered_json simulation_json(const DesignModel& model, const Assumptions& assumptions,
                                       const DesignSimulation& simulation, const std::vector<std::string>& failures);

}  // namespace qn
