#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "design/part_data.h"
#include "design/rectifier_solver.h"

namespace qn {

// Mains at the low end of its tolerance, nominal, or at the high end.
enum class MainsLevel { low, nominal, high };
std::string_view mains_level_name(MainsLevel level);
// -1, 0 or +1: the mains is (1 + factor × tolerance) × nominal.
int mains_level_factor(MainsLevel level);

// What the user may set about the supply instead of letting it be chosen.
struct SupplyOptions {
  struct Transformer {
    double secondary_v = 0;  // V RMS at full rated load
    double va = 0;
  };
  std::optional<double> ripple_v;  // the reservoir's ripple target
  std::optional<Transformer> transformer;
  std::optional<double> regulation;    // a fraction, in place of the assumed law
  const BridgeData* bridge = nullptr;  // in place of the first that carries the load
};

// What the supply must feed, and the world it lives in.
struct SupplyConditions {
  double need_v = 0;  // the least input at which the stage still regulates
  double full_a = 0;  // drawn from the reservoir at full load
  double none_a = 0;  // drawn with no load
  double ambient_c = 40;
  double mains_hz = 50;
  double mains_tolerance = 0.10;
  SupplyOptions options;
};

// A transformer's regulation by the project's law, 0.28 × (S / 7 VA)^(−1/4):
// anchored on a 7 VA toroid's datasheet and vendors' "under 30 VA: 20–30 %".
// An assumption, and every figure that leans on it says so.
double assumed_regulation(double va);

// The secondary seen by the bridge: an EMF behind a resistance (the primary
// referred to the secondary, leakage neglected).
struct TransformerChoice {
  double secondary_v = 0;  // V_FL, at full rated load
  double va = 0;
  double regulation = 0;  // (V_no-load − V_FL) / V_FL
  bool regulation_assumed = true;
  double emf_v = 0;  // V_oc = V_FL (1 + regulation), RMS at nominal mains
  double source_ohm = 0;
  bool user_given = false;
  bool found = true;           // a standard pair meets both conditions (a chosen transformer)
  bool meets_trough = false;   // low-full trough ≥ need + 0.3 V
  bool above_dropout = false;  // low-full trough ≥ need
  bool meets_va = false;       // VA ≥ V_FL × I_rms at nominal-full
};

struct ReservoirDesign {
  double ripple_target_v = 0;
  double nominal_uf = 0;
  double tolerance = 0.2;                  // electrolytic, −20 %: low mains sees the low end
  std::optional<double> voltage_rating_v;  // none: no listed rating suffices
  double minimum_uf() const { return nominal_uf * (1 - tolerance); }
};

// One settled operating point of the rectifier.
struct OperatingPoint {
  std::string_view name;  // "low-full", "nominal-full", "high-full", "high-none"
  MainsLevel mains = MainsLevel::nominal;
  double load_a = 0;
  double capacitance_uf = 0;
  RectifierCircuit circuit;  // what was solved, for its waveform
  RectifierPoint figures;
};

enum class PointName { low_full, nominal_full, high_full, high_none };

// The supply from the mains to the regulator's input: parts a shop sells,
// and the four operating points every check reads.
struct SupplyDesign {
  SupplyConditions conditions;
  ReservoirDesign reservoir;
  const BridgeData* bridge = nullptr;
  TransformerChoice transformer;
  // Switching on at the peak of high mains into the empty reservoir: the EMF
  // across the winding and two of the bridge's diodes' RS.
  double surge_a = 0;
  std::array<OperatingPoint, 4> points;
  std::optional<std::string> failure;  // a reported point the solver could not settle
  int solves = 0;                      // full solves the design took

  const OperatingPoint& point(PointName name) const { return points[static_cast<std::size_t>(name)]; }
};

// The standard ratings searched, as transformers are sold.
std::span<const double> standard_transformer_va();
std::span<const double> standard_transformer_secondary_v();

// Chooses the reservoir, the bridge and the transformer (the user's, when
// given) and solves the four operating points.
SupplyDesign design_supply(const SupplyConditions& conditions);

}  // namespace qn
