/*
 * Sizes a mains supply for a given load: reservoir, bridge and transformer, then the rectifier
 * solved at four combinations of mains and load. The order matters, because the reservoir's
 * capacitance and the bridge's diode enter each circuit on which a transformer is judged.
 * Transformer pairs are screened by a closed-form estimate before the costlier solver sees them.
 * The two points solved for the chosen pair are reused in the result, and only the two at high
 * mains are added. The full solves are counted in the design through a shared reference.
 */
#include "design/supply_design.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "design/diode_models.h"

namespace qn {
namespace {

// Must stay ascending: the search takes the first VA that works as the smallest, and the fallback
// takes the last as the largest.
constexpr std::array transformer_va = {1.5,   3.2,   5.0,   7.0,   10.0,  15.0,  20.0,  25.0,  30.0,  50.0,  80.0,
                                       100.0, 120.0, 160.0, 225.0, 300.0, 400.0, 500.0, 625.0, 800.0, 1000.0};
// Must stay ascending too, since the search leaves a VA row as soon as one secondary asks too much
// of it.
constexpr std::array transformer_secondary_v = {6.0,  7.5,  9.0,  10.0, 12.0, 15.0, 18.0, 20.0, 22.0,
                                                24.0, 25.0, 28.0, 30.0, 35.0, 40.0, 45.0, 50.0};
constexpr std::array capacitor_rating_v = {6.3, 10.0, 16.0, 25.0, 35.0, 50.0, 63.0, 80.0, 100.0};
constexpr std::array e6_mantissas = {1.0, 1.5, 2.2, 3.3, 4.7, 6.8};

constexpr double trough_margin_v = 0.3;   // above the need, at low mains, for the transformer to pass
constexpr double screen_margin_v = 0.2;   // the closed form's trough may read this much high
constexpr double screen_va_factor = 1.3;  // the closed form's RMS current may read this much high
constexpr double bridge_derating = 0.6;   // of a bridge's rated output current
constexpr double rating_headroom = 1.1;   // a reservoir's rating over its highest voltage
constexpr double sqrt2 = 1.4142135623730951;

// The smallest E6 value (in µF) at or above `microfarads`.
double e6_at_or_above(double microfarads) {
  // Starts at the power of ten at or below the value and climbs until a step reaches it: 8333
  // starts at 1000, passes 6800, and ends at 1.0 × 10000.
  double decade = std::pow(10.0, std::floor(std::log10(microfarads)));
  for (;;) {
    for (const double mantissa : e6_mantissas) {
      const double value = mantissa * decade;
      // Computed decades carry rounding: 3.3 × 1000 must count as 3300.
      if (value >= microfarads * (1 - 1e-12)) return std::round(value * 1e6) / 1e6;
    }
    decade *= 10;
  }
}

struct Secondary {
  double emf_v = 0;
  double source_ohm = 0;
  double regulation = 0;
};

// The resistance is the one that drops the EMF back to the rated voltage at the rated current.
// With 12 V, 24 VA and a regulation of 0.2, the EMF is 14.4 V and the resistance 0.2 × 144 / 24 =
// 1.2 ohms; at 2 A that loses 2.4 V, leaving 12 V.
Secondary secondary_of(double secondary_v, double va, double regulation) {
  return {secondary_v * (1 + regulation), regulation * secondary_v * secondary_v / va, regulation};
}

// Builds and solves circuits that differ only in secondary, mains, load and capacitance. It keeps
// references to the conditions and the counter, so both must outlive it; the diode is its own
// copy.
class PointSolver {
 public:
  PointSolver(const SupplyConditions& conditions, const DiodeAtTemperature& diode, int& solves)
      : conditions_(conditions), diode_(diode), solves_(solves) {}

  RectifierCircuit circuit(const Secondary& secondary, MainsLevel mains, double load_a, double microfarads) const {
    RectifierCircuit circuit;
    // The tolerance scales the EMF, not the loaded voltage: 14.4 V RMS at low mains with 10 %
    // tolerance peaks at 1.414 × 14.4 × 0.9, about 18.3 V.
    circuit.emf_peak_v = sqrt2 * secondary.emf_v * (1 + mains_level_factor(mains) * conditions_.mains_tolerance);
    circuit.source_ohm = secondary.source_ohm;
    circuit.diode = diode_;
    circuit.mains_hz = conditions_.mains_hz;
    circuit.capacitance_f = microfarads * 1e-6;
    circuit.load_a = load_a;
    return circuit;
  }

  RectifierSolution solve(const Secondary& secondary, MainsLevel mains, double load_a, double microfarads) const {
    // The counter is a reference, so a const method can raise it. Closed-form estimates take their
    // circuit from circuit() and are not counted.
    ++solves_;
    return solve_rectifier(circuit(secondary, mains, load_a, microfarads));
  }

 private:
  const SupplyConditions& conditions_;
  DiodeAtTemperature diode_;
  int& solves_;
};

// The trough and the VA conditions on one pair's two solved points.
struct PairTrial {
  Secondary secondary;
  RectifierSolution low_full;
  RectifierSolution nominal_full;
  bool low_solved = false;
  bool nominal_solved = false;
};

// A failed or infeasible solution counts as not holding, and is ruled out before its trough is
// read.
bool trough_holds(const RectifierSolution& low, double need_v) {
  return !low.failure && low.point.feasible && low.point.trough_v >= need_v + trough_margin_v;
}

// The VA is the rated secondary voltage, not the EMF, times the RMS current. The current is
// optional, so its presence is tested before it is read.
bool va_holds(const RectifierSolution& nominal, double secondary_v, double va) {
  return !nominal.failure && nominal.point.feasible && nominal.point.secondary_rms_a &&
         secondary_v * *nominal.point.secondary_rms_a <= va;
}

}  // namespace

std::string_view mains_level_name(MainsLevel level) {
  switch (level) {
    case MainsLevel::low: return "low";
    case MainsLevel::nominal: return "nominal";
    case MainsLevel::high: return "high";
  }
  return "";
}

int mains_level_factor(MainsLevel level) {
  switch (level) {
    case MainsLevel::low: return -1;
    case MainsLevel::nominal: return 0;
    case MainsLevel::high: return 1;
  }
  return 0;
}

// The fourth root makes the law gentle: sixteen times the VA halves the regulation, from 0.28 at 7
// VA to 0.14 at 112 VA.
double assumed_regulation(double va) { return 0.28 * std::pow(va / 7.0, -0.25); }

std::span<const double> standard_transformer_va() { return transformer_va; }
std::span<const double> standard_transformer_secondary_v() { return transformer_secondary_v; }

SupplyDesign design_supply(const SupplyConditions& conditions) {
  SupplyDesign supply;
  supply.conditions = conditions;
  const SupplyOptions& options = conditions.options;
  const double need = conditions.need_v;
  const double full = conditions.full_a;

  ReservoirDesign& reservoir = supply.reservoir;
  // Without a user's target the ripple is a tenth of the need but at least 1 V: 1.5 V for a need
  // of 15 V, 1 V for a need of 8 V.
  reservoir.ripple_target_v = options.ripple_v.value_or(std::max(1.0, 0.1 * need));
  // The bridge recharges the reservoir twice a mains cycle, hence 2 × mains_hz. Dividing by 1 -
  // tolerance lets a capacitor at its low end still meet the target: 1 A at 50 Hz with 1.5 V needs
  // 6667 µF, 8333 µF before tolerance, and so 10000 µF.
  reservoir.nominal_uf =
      e6_at_or_above(full / (2 * conditions.mains_hz * reservoir.ripple_target_v) / (1 - reservoir.tolerance) * 1e6);

  const auto rows = bridges();
  // The last row stands in when no row carries the load; a user's bridge is kept whatever its
  // rating.
  supply.bridge = options.bridge ? options.bridge : &rows.back();
  for (const BridgeData& row : rows) {
    if (options.bridge) break;
    // A 1 A load asks for a rating of 1 / 0.6, about 1.67 A. The slack keeps a row that fits
    // exactly from being lost to rounding.
    if (row.rated_a * (1 + 1e-6) >= full / bridge_derating) {
      supply.bridge = &row;
      break;
    }
  }
  const DiodeModel* model = find_diode_model(supply.bridge->spice_model);
  // A bridge whose model is not found is solved with the first diode model; the surge current
  // below falls back to the same one, so the two agree.
  const PointSolver solver(conditions, diode_at(model ? *model : diode_models().front(), conditions.ambient_c),
                           supply.solves);
  // Low mains is solved with the smallest capacitance, since both lower the trough; the other
  // points use the nominal one.
  const double c_min = reservoir.minimum_uf();
  const double c_nom = reservoir.nominal_uf;
  const double t = conditions.mains_tolerance;

  auto regulation_at = [&](double va) { return options.regulation.value_or(assumed_regulation(va)); };
  std::optional<PairTrial> chosen;
  TransformerChoice& transformer = supply.transformer;
  // A user's transformer is solved without screening and kept even if it meets neither condition;
  // the flags set further down tell how it did.
  if (options.transformer) {
    PairTrial trial;
    trial.secondary =
        secondary_of(options.transformer->secondary_v, options.transformer->va, regulation_at(options.transformer->va));
    trial.low_full = solver.solve(trial.secondary, MainsLevel::low, full, c_min);
    trial.nominal_full = solver.solve(trial.secondary, MainsLevel::nominal, full, c_nom);
    transformer.secondary_v = options.transformer->secondary_v;
    transformer.va = options.transformer->va;
    transformer.user_given = true;
    chosen = std::move(trial);
  } else {
    // The first pair in order of VA, then secondary, that meets both
    // conditions. The closed form screens each pair cheaply and is never
    // so far off that it passes over the first that qualifies; only what
    // it lets through is solved.
    for (const double va : transformer_va) {
      const double regulation = regulation_at(va);
      for (const double secondary_v : transformer_secondary_v) {
        // The RMS current of the secondary is at least the load current, so this pair cannot meet
        // the VA, nor can higher secondaries in the row. At 1 A, a 15 VA row tries 15 V and stops
        // at 18 V.
        if (va < secondary_v * full) break;
        const Secondary secondary = secondary_of(secondary_v, va, regulation);
        // The bare EMF peak at low mains, before any diode or winding drop, is already too low. A
        // higher secondary may do, so the row goes on.
        if (sqrt2 * secondary.emf_v * (1 - t) < need + trough_margin_v) continue;
        const RectifierEstimate low = estimate_rectifier(solver.circuit(secondary, MainsLevel::low, full, c_min));
        // This threshold lies 0.1 V under the one trough_holds applies, so an estimate slightly
        // too low does not discard a pair.
        if (!low.feasible || low.trough_v < need + screen_margin_v) continue;
        const RectifierEstimate nominal =
            estimate_rectifier(solver.circuit(secondary, MainsLevel::nominal, full, c_nom));
        // Only a clear excess ends the row: at 50 VA the estimate must pass 65 VA. An infeasible
        // estimate is left for the solver to judge.
        if (nominal.feasible && secondary_v * nominal.secondary_rms_a > screen_va_factor * va) break;
        PairTrial trial;
        trial.secondary = secondary;
        trial.low_full = solver.solve(secondary, MainsLevel::low, full, c_min);
        // The trough comes first so that a pair failing it costs one solve instead of two. Failure
        // moves on to a higher secondary, while failing the VA below moves on to a larger
        // transformer.
        if (!trough_holds(trial.low_full, need)) continue;
        trial.nominal_full = solver.solve(secondary, MainsLevel::nominal, full, c_nom);
        if (!va_holds(trial.nominal_full, secondary_v, va)) break;
        transformer.secondary_v = secondary_v;
        transformer.va = va;
        chosen = std::move(trial);
        break;
      }
      // The break above leaves only the loop over secondaries; this one keeps a larger VA from
      // replacing the pair found.
      if (chosen) break;
    }
    if (!chosen) {
      // Nothing sold here will do: report the largest, whose check fails.
      PairTrial trial;
      transformer.secondary_v = transformer_secondary_v.back();
      transformer.va = transformer_va.back();
      trial.secondary = secondary_of(transformer.secondary_v, transformer.va, regulation_at(transformer.va));
      trial.low_full = solver.solve(trial.secondary, MainsLevel::low, full, c_min);
      trial.nominal_full = solver.solve(trial.secondary, MainsLevel::nominal, full, c_nom);
      transformer.found = false;
      chosen = std::move(trial);
    }
  }
  // Each path above has set chosen by now, so it can be read without a test.
  transformer.regulation = chosen->secondary.regulation;
  transformer.regulation_assumed = !options.regulation;
  transformer.emf_v = chosen->secondary.emf_v;
  transformer.source_ohm = chosen->secondary.source_ohm;
  supply.surge_a = sqrt2 * transformer.emf_v * (1 + t) /
                   (transformer.source_ohm + 2 * (model ? model->series_ohm : diode_models().front().series_ohm));
  const RectifierSolution& low = chosen->low_full;
  // Judged again here because a user's transformer or the fallback has not passed the search's
  // tests. A trough 0.1 V above the need sets above_dropout but not meets_trough.
  transformer.meets_trough = trough_holds(low, need);
  transformer.above_dropout = !low.failure && low.point.feasible && low.point.trough_v >= need;
  transformer.meets_va = va_holds(chosen->nominal_full, transformer.secondary_v, transformer.va);

  // The high-mains points play no part in choosing the transformer, so they are solved once, for
  // the chosen pair.
  const RectifierSolution high_full = solver.solve(chosen->secondary, MainsLevel::high, full, c_nom);
  const RectifierSolution high_none = solver.solve(chosen->secondary, MainsLevel::high, conditions.none_a, c_nom);
  struct Solved {
    const char* name;
    MainsLevel mains;
    double load_a;
    double microfarads;
    const RectifierSolution* solution;
  };
  // The order must match PointName, whose values index supply.points. The entries point at
  // solutions held in chosen and in the locals above, which must stay in place until the loop
  // below has copied them.
  const std::array<Solved, 4> solved = {{
      {"low-full", MainsLevel::low, full, c_min, &chosen->low_full},
      {"nominal-full", MainsLevel::nominal, full, c_nom, &chosen->nominal_full},
      {"high-full", MainsLevel::high, full, c_nom, &high_full},
      {"high-none", MainsLevel::high, conditions.none_a, c_nom, &high_none},
  }};
  for (std::size_t i = 0; i < solved.size(); ++i) {
    const Solved& s = solved[i];
    OperatingPoint& point = supply.points[i];
    point.name = s.name;
    point.mains = s.mains;
    point.load_a = s.load_a;
    point.capacitance_uf = s.microfarads;
    point.circuit = solver.circuit(chosen->secondary, s.mains, s.load_a, s.microfarads);
    if (s.solution->failure) {
      // Only the first failure is kept, with the name of its point; later points are still filled
      // in.
      if (!supply.failure) supply.failure = std::string(s.name) + ": " + *s.solution->failure;
      point.figures.feasible = false;
    } else {
      point.figures = s.solution->point;
    }
  }

  // The reservoir's rating is set by its peak at high mains with no load. The list ascends, so the
  // first that fits is the smallest: a 22 V peak asks for 24.2 V and gets 25 V, while 23 V asks
  // for 25.3 V and gets 35 V.
  const RectifierPoint& unloaded = supply.point(PointName::high_none).figures;
  for (const double rating : capacitor_rating_v) {
    if (rating >= rating_headroom * unloaded.peak_v) {
      reservoir.voltage_rating_v = rating;
      break;
    }
  }
  return supply;
}

}  // namespace qn
