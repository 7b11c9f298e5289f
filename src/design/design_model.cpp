#include "design/design_model.h"

#include <algorithm>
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

DesignModel model_design(DesignKind kind, const DesignRecord& record, const Assumptions& assumptions,
                         const SupplyOptions& supply_options) {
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
    model.table_low_v = model.table_high_v = record.input_voltage;
    model.divider_a = lm317_vref_typical / lm317_r1_ohms + lm317_iadj_typical;
  } else {
    const auto range = parse_input_range(record.input_range);
    if (!range) throw std::invalid_argument("cannot read the input range '" + record.input_range + "'");
    model.table_low_v = range->low;
    model.table_high_v = range->high;
  }

  const RegulatorData& ic = *model.regulator;
  const double b = model.boosted ? 1 : 0;
  model.vneed = model.vout + ic.dropout_v.value + b * base_emitter_v;

  SupplyConditions conditions;
  conditions.need_v = model.vneed;
  conditions.full_a = model.iload + ic.quiescent_a.value + model.divider_a;
  conditions.none_a = ic.quiescent_a.value + model.divider_a;
  conditions.ambient_c = assumptions.ambient_c;
  conditions.mains_hz = assumptions.mains_hz;
  conditions.mains_tolerance = assumptions.mains_tolerance;
  conditions.options = supply_options;
  model.supply = design_supply(conditions);
  model.vtrough = model.supply.point(PointName::low_full).figures.trough_v;
  model.vmax = model.supply.point(PointName::high_none).figures.peak_v;
  model.vavg = model.supply.point(PointName::high_full).figures.mean_v;
  model.vpeak_full = model.supply.point(PointName::high_full).figures.peak_v;

  // Below VBE/R the sense resistor cannot turn the pass transistor on: the regulator carries it all.
  model.turn_on_a = base_emitter_v / sense_ohm;
  model.regulator_a = model.iload;
  if (model.boosted && model.iload > model.turn_on_a) {
    model.beta = minimum_gain(*model.transistor, model.iload - model.turn_on_a);
    model.regulator_a = (model.iload + model.beta * model.turn_on_a) / (model.beta + 1);
  }
  model.collector_a = model.iload - model.regulator_a;
  if (kind == DesignKind::adjustable) model.regulator_a += lm317_vref_typical / lm317_r1_ohms;

  model.regulator_w = std::max(model.vavg - b * base_emitter_v - model.vout, 0.0) * model.regulator_a +
                      model.vavg * ic.quiescent_a.value;
  if (model.boosted) {
    model.transistor_w = std::max(model.vavg - model.vout, 0.0) * model.collector_a;
    model.sense_w = model.iload > model.turn_on_a ? base_emitter_v * base_emitter_v / sense_ohm
                                                  : model.iload * model.iload * sense_ohm;
  }
  return model;
}

}  // namespace qn
