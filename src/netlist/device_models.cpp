/*
 * Looks a part up in the table for its kind and returns the model name held in its row. A part the
 * table lacks gives an empty view rather than an error, so callers must be ready for that.
 */
#include "netlist/device_models.h"

#include "design/part_data.h"

namespace qn {

std::string_view regulator_model(std::string_view part) {
  const RegulatorData* row = find_regulator(part);
  return row ? row->spice_model : std::string_view();
}

std::string_view transistor_model(std::string_view part) {
  const TransistorData* row = find_transistor(part);
  return row ? row->spice_model : std::string_view();
}

std::string_view diode_model(std::string_view part) {
  const DiodeData* row = find_diode(part);
  return row ? row->spice_model : std::string_view();
}

std::string_view bridge_model(std::string_view part) {
  const BridgeData* row = find_bridge(part);
  return row ? row->spice_model : std::string_view();
}

}  // namespace qn
