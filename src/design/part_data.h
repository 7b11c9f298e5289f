#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qn {

enum class Package { to92, to220, to3, to247 };

// A datasheet figure, or a value assumed where no datasheet figure was found.
struct Rating {
  double value = 0;
  bool assumed = false;
};

// Ratings of a regulator IC: minimum or maximum datasheet figures where one exists.
struct RegulatorData {
  std::string_view part;
  double output_v;                    // a fixed part's output, negative for a negative regulator; 0 adjustable
  double rated_a;                     // the output current the part is rated for
  std::optional<Rating> max_input_v;  // none: the limit is on input minus output (LM317)
  Rating dropout_v;                   // input minus output at which regulation ends
  Package package;
  std::optional<Rating> theta_jc;  // junction to case, °C/W; none for TO-92
  double theta_ja;                 // junction to ambient without a heatsink, °C/W
  double tj_max_c;
  Rating quiescent_a;                // current from input to ground
  std::optional<double> min_load_a;  // the least load that keeps it regulating (LM317)
  Rating limit_typical_a;            // where its current limit typically sets in
  std::string_view spice_model;      // the family's subcircuit in the device library
  std::string_view source;
  double input_output_max_v = 40;  // adjustable parts: the most between input and output
};

struct TransistorData {
  struct GainPoint {
    double collector_a;
    double hfe_min;
  };
  std::string_view part;
  bool pnp;
  double ic_max_a;
  double theta_jc;                  // °C/W, TO-3
  std::span<const GainPoint> gain;  // minimum hFE by collector current, ascending
  double junction_limit_c;          // the design limit, kept below the datasheet's maximum
  std::string_view spice_model;
  std::string_view source;
  Package package = Package::to3;
};

struct DiodeData {
  std::string_view part;
  double reverse_v;
  double forward_a;
  std::string_view spice_model;
  std::string_view source;
};

// A bridge rectifier: four diodes, or a module made to be bolted to a heatsink.
struct BridgeData {
  std::string_view part;
  double rated_a;                    // output current, on a heatsink for a module
  std::optional<double> free_air_a;  // a module's rating without a heatsink
  double surge_a;                    // IFSM, one half cycle
  double reverse_v;
  bool module;
  std::string_view spice_model;  // its diodes' model in the device library
  bool model_assumed;            // fitted to one forward-voltage figure
  std::string_view source;
};

// Case to heatsink with compound, °C/W.
double case_to_sink(Package package);
std::string_view package_name(Package package);

// Every regulator and pass transistor of the table, for a search of them.
std::span<const RegulatorData> regulators();
std::span<const TransistorData> transistors();

// Null for a part the table does not hold.
const RegulatorData* find_regulator(std::string_view part);
const TransistorData* find_transistor(std::string_view part);

// The pass transistors a design names: a part of the table, or two of one in
// parallel, each with a resistor in its emitter, named "2x" and the part
// ("2xMJ2955"). The part is null when the name is neither.
struct PassTransistors {
  const TransistorData* part = nullptr;
  int count = 0;
};
inline constexpr std::string_view parallel_prefix = "2x";
PassTransistors find_pass_transistors(std::string_view name);
std::string parallel_name(std::string_view part);
const DiodeData* find_diode(std::string_view part);
const BridgeData* find_bridge(std::string_view part);

// The bridges in the order they are chosen: the first that carries the load.
std::span<const BridgeData> bridges();

// The minimum hFE at `collector_a`: linear between the data points, the first
// point's value below them, and falling as 1 / Ic (constant gain-bandwidth of
// the last point, hfe_last × I_last / Ic) above the last.
double minimum_gain(const TransistorData& transistor, double collector_a);

}  // namespace qn
