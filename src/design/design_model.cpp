#include "design/design_model.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace qn {
namespace {

std::optional<double> read_magnitude(std::string_view& text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

}  // namespace

std::optional<InputRange> parse_input_range(std::string_view text) {
  const auto low = read_magnitude(text);
  if (!low || !text.starts_with(" to ")) return std::nullopt;
  text.remove_prefix(4);
  const auto high = read_magnitude(text);
  if (!high || text != "vdc") return std::nullopt;
  return InputRange{*low, *high};
}

DesignModel model_design(DesignKind kind, const DesignRecord& record, const Assumptions& assumptions) {
  DesignModel model;
  model.kind = kind;
  model.regulator = find_regulator(record.regulator_part);
  model.diode = find_diode(record.diode_part);
  if (!model.regulator) throw std::invalid_argument("no data for the regulator " + record.regulator_part);
  if (!model.diode) throw std::invalid_argument("no data for the diode " + record.diode_part);
  model.boosted = record.needs_pass_transistor();
  if (model.boosted) {
    model.transistor = find_transistor(record.transistor_part);
    if (!model.transistor) throw std::invalid_argument("no data for the transistor " + record.transistor_part);
  }
  model.vout = std::fabs(static_cast<double>(record.output_voltage));
  model.iload = record.load_current;

  if (kind == DesignKind::adjustable) {
    model.vhi = model.vlo = record.input_voltage;
  } else {
    const auto range = parse_input_range(record.input_range);
    if (!range) throw std::invalid_argument("cannot read the input range '" + record.input_range + "'");
    model.vlo = range->low;
    model.vhi = range->high;
  }

  const double t = assumptions.mains_tolerance;
  const double b = model.boosted ? 1 : 0;
  model.vneed = model.vout + model.regulator->dropout_v.value + b * base_emitter_v;
  model.vmax = model.vhi * (1 + t);
  model.delta_v = model.vhi * (1 - t) - model.vneed;
  model.vavg = model.vmax - std::max(model.delta_v, 0.0) / 2;

  // Below VBE/R the sense resistor cannot turn the pass transistor on: the regulator carries it all.
  const double turn_on_a = base_emitter_v / sense_ohm;
  model.regulator_a = model.iload;
  if (model.boosted && model.iload > turn_on_a) {
    model.beta = minimum_gain(*model.transistor, model.iload - turn_on_a);
    model.regulator_a = (model.iload + model.beta * turn_on_a) / (model.beta + 1);
  }
  model.collector_a = model.iload - model.regulator_a;

  if (model.delta_v > 0) model.reservoir_uf = model.iload / (2 * assumptions.mains_hz * model.delta_v) * 1e6;
  model.secondary_v = (model.vhi + 2 * bridge_diode_v) / std::sqrt(2.0);
  model.secondary_a = 1.61 * model.iload;
  return model;
}

}  // namespace qn
