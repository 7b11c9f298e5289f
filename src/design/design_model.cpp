#include "design/design_model.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "design/lm317.h"
#include "design/resistor_series.h"

namespace qn {
namespace {

// Two in parallel, each collector carrying Ic and each emitter Ic (1 + 1/β)
// through RE: the sense resistor holds VBE + Ic (1 + 1/β) RE, so it passes
// that over R, the regulator that and both base currents, and
//   Iload = (VBE + Ic (1 + 1/β) RE) / R + 2 Ic / β + 2 Ic.
// β is the minimum gain at an even share of the current beyond turn-on.
void pair_current(DesignModel& model) {
  const double beyond = std::max(model.iload - model.turn_on_a, 0.0);
  const double beta = minimum_gain(*model.transistor, beyond / 2);
  const double emitter_per_collector = 1 + 1 / beta;
  const auto share_with = [&](double emitter_ohm) {
    return beyond / (2 + 2 / beta + emitter_per_collector * emitter_ohm / model.sense_ohm);
  };
  // E12 mantissas are in tenths: 10 mΩ to 82 mΩ, then each decade up to 8.2 Ω, then 10 Ω.
  model.emitter_ohm = emitter_ohm_most;
  bool chosen = false;
  for (const double divisor : {1000.0, 100.0, 10.0}) {
    for (const int mantissa : e12_mantissas()) {
      const double ohms = mantissa / divisor;
      if (!chosen && share_with(ohms) * emitter_per_collector * ohms >= emitter_drop_v) {
        model.emitter_ohm = ohms;
        chosen = true;
      }
    }
  }
  const double share = share_with(model.emitter_ohm);
  const double emitter_a = share * emitter_per_collector;
  if (beyond > 0) model.beta = beta;
  model.collectors_a = 2 * share;
  model.collector_a = (1 + share_spread) * share;
  model.regulator_a = model.iload - model.collectors_a;
  model.emitter_v = emitter_a * model.emitter_ohm;
  model.sense_v = base_emitter_v + model.emitter_v;
  model.emitter_w = std::pow((1 + share_spread) * emitter_a, 2) * model.emitter_ohm;
  model.emitters_w = 2 * emitter_a * emitter_a * model.emitter_ohm;
}

// The load between the regulator and the pass transistors, which do not
// depend on the supply. Below VBE/R the sense resistor cannot turn a pass
// transistor on: the regulator carries it all.
void split_current(DesignModel& model) {
  model.turn_on_a = base_emitter_v / model.sense_ohm;
  model.regulator_a = model.iload;
  if (model.boosted) model.sense_v = base_emitter_v;
  if (model.transistor_count == 2) {
    pair_current(model);
  } else if (model.boosted && model.iload > model.turn_on_a) {
    model.beta = minimum_gain(*model.transistor, model.iload - model.turn_on_a);
    model.regulator_a = (model.iload + model.beta * model.turn_on_a) / (model.beta + 1);
  }
  if (model.transistor_count < 2) model.collector_a = model.collectors_a = model.iload - model.regulator_a;
  if (model.boosted) {
    model.sense_w = model.iload > model.turn_on_a ? model.sense_v * model.sense_v / model.sense_ohm
                                                  : model.iload * model.iload * model.sense_ohm;
  }
  if (model.kind == DesignKind::adjustable) model.regulator_a += lm317_vref_typical / lm317_r1_ohms;
}

}  // namespace

std::optional<double> resistor_rating_w(double power_w) {
  for (const double rating : {0.5, 1.0, 2.0, 3.0, 5.0, 10.0, 25.0}) {
    if (rating >= 2 * power_w) return rating;
  }
  return std::nullopt;
}

DesignModel current_split(const DesignRecord& record) {
  DesignModel model;
  model.kind = record.kind;
  model.regulator = find_regulator(record.regulator_part);
  model.diode = find_diode(record.diode_part);
  if (!model.regulator) throw std::invalid_argument("no data for the regulator " + record.regulator_part);
  if (!model.diode) throw std::invalid_argument("no data for the diode " + record.diode_part);
  model.boosted = record.pass_transistor;
  if (model.boosted) {
    const PassTransistors named = find_pass_transistors(record.transistor_part);
    if (!named.part) throw std::invalid_argument("no data for the transistor " + record.transistor_part);
    model.transistor = named.part;
    model.transistor_count = named.count;
  }
  if (!(record.sense_ohm > 0)) throw std::invalid_argument("a sense resistor of no resistance");
  model.sense_ohm = record.sense_ohm;
  model.vout = std::fabs(static_cast<double>(record.output_voltage));
  model.iload = record.load_current;
  split_current(model);
  return model;
}

DesignModel model_design(const DesignRecord& record, const Assumptions& assumptions,
                         const SupplyOptions& supply_options) {
  // The currents first: the drop across the sense resistor, which they set,
  // is part of the input the stage needs.
  DesignModel model = current_split(record);

  if (record.kind == DesignKind::adjustable) {
    model.table_low_v = model.table_high_v = record.input_voltage;
    model.divider_a = lm317_vref_typical / lm317_r1_ohms + lm317_iadj_typical;
  } else {
    if (!record.input_range) throw std::invalid_argument("a fixed design without its input range");
    // The table signs a negative design's range like its output; the supply works in magnitudes.
    model.table_low_v = std::fabs(static_cast<double>(record.input_range->low));
    model.table_high_v = std::fabs(static_cast<double>(record.input_range->high));
  }

  const RegulatorData& ic = *model.regulator;
  model.vneed = model.vout + ic.dropout_v.value + model.sense_v;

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

  model.regulator_w =
      std::max(model.vavg - model.sense_v - model.vout, 0.0) * model.regulator_a + model.vavg * ic.quiescent_a.value;
  if (model.transistor_count == 1) {
    model.transistor_w = std::max(model.vavg - model.vout, 0.0) * model.collector_a;
    model.transistors_w = model.transistor_w;
  } else if (model.transistor_count == 2) {
    // The emitter resistor takes its drop out of each transistor's collector-emitter voltage.
    const double larger_share = 1 + share_spread;
    model.transistor_w = std::max(model.vavg - model.vout - larger_share * model.emitter_v, 0.0) * model.collector_a;
    model.transistors_w = std::max(model.vavg - model.vout - model.emitter_v, 0.0) * model.collectors_a;
  }
  return model;
}

}  // namespace qn
