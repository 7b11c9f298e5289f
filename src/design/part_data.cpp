/*
 * Keeps the ratings of regulators, pass transistors, diodes and bridge rectifiers in constant
 * tables and finds a row by its exact part name. Lookups return pointers, and the listing
 * functions return spans, into these tables; they last as long as the program, so a caller may
 * keep them and owns nothing. A pass transistor's name first loses its parallel prefix, and the
 * row then found can be given to minimum_gain, which reads the row's gain points. Nothing here
 * changes at run time, so the calls need no order.
 */
#include "design/part_data.h"

#include <array>

namespace qn {
namespace {

// Both helpers fill Rating by position, value first and flag second, so the field order in the
// struct must stay as it is.
constexpr Rating sheet(double value) { return {value, false}; }
constexpr Rating assumed(double value) { return {value, true}; }
// Leaves an optional column empty, which differs from sheet(0): the adjustable parts have a
// quiescent current of 0 but no input limit at all.
constexpr auto none = std::nullopt;

using enum Package;

// One row a part. Currents in amperes, voltages in volts, thermal resistances in °C/W.
constexpr const char* l78l =
    "78Lxx/79Lxx datasheets: 100 mA, TO-92 thermal resistance 200 °C/W, Iq 6 mA max, peak output 140 mA typical "
    "(the 79L figure taken as the 78L's)";
// One source text serves every row of its family, so a rating changed in a row must be changed
// here too. The remark in brackets is why the 78xx rows have sheet(2.2) and the 79xx rows
// assumed(2.2).
constexpr const char* l78 =
    "78xx/79xx datasheets: 1 A, TO-220 thetaJC 5 / thetaJA 65 °C/W, dropout 2 V, Iq 8 mA max, peak output 2.2 A "
    "typical (the 79xx figure taken as the 78xx's)";
// The assumed peak is 1.5 times the rated current: 3 A for 2 A here, and in the same way 4.5 A for
// the 78T's 3 A and 7.5 A for the 78H's 5 A.
constexpr const char* l78s =
    "78Sxx datasheet: 2 A, TO-220 thetaJC 5 / thetaJA 50 °C/W, dropout 2 V, Iq 8 mA max; peak output assumed 3 A";
constexpr const char* l78t =
    "78Txx datasheet: 3 A, TO-220 thetaJC 2.5 / thetaJA 65 °C/W, dropout 2.5 V, Iq 5 mA; peak output assumed 4.5 A";
// Each figure called assumed here is wrapped in assumed() in the 78H rows. Rated current and
// thetaJA are plain numbers that can't carry the flag, so for them this text is the only record of
// the source.
constexpr const char* l78h =
    "78Hxx datasheet: 5 A, TO-3 thetaJA 35 °C/W; max input, dropout, thetaJC, Iq and the 7.5 A peak output assumed "
    "(no figure found)";
constexpr const char* l78m =
    "L78M/L79M datasheets: 500 mA, TO-220 thetaJC 5 / thetaJA 50 °C/W, dropout 2 V, Iq 6 mA max, peak output "
    "0.7 A typical (the 79M figures taken as the 78M's)";
// The 35 V between input and output is the last value of the LM350T and LM338K rows. Without it
// the field would take its default of 40 V, which the LM317 rows rely on.
constexpr const char* lm350 =
    "LM350 datasheet: 3 A, in-out 35 V, TO-220 thetaJA 50 °C/W, min load 10 mA max, current limit 4.5 A typical; "
    "thetaJC 4 °C/W and the 3 V dropout at 3 A assumed";
constexpr const char* lm338 =
    "LM338K datasheet: 5 A, in-out 35 V, TO-3 thetaJA 35 °C/W, min load 10 mA max, current limit 8 A typical; "
    "thetaJC 1 °C/W and the 2.7 V dropout at 5 A assumed";
constexpr const char* lm317l =
    "LM317L datasheet: 100 mA, in-out 40 V, TO-92 thetaJA 180 °C/W, min load 5 mA max, current limit 200 mA typical";
constexpr const char* lm317 =
    "LM317 datasheet: 1.5 A, in-out 40 V, TO-220 thetaJC 5 / thetaJA 50 °C/W, min load 10 mA max, current limit "
    "2.2 A typical";

// part, output V, rated A, max input V, dropout V, package, thetaJC, thetaJA, TJmax, Iq A, min load A,
// typical current limit A, SPICE model, source
// Kept as written: one row a part, however long.
// clang-format off
constexpr std::array regulator_rows = {
    RegulatorData{"78L05", 5, 0.1, sheet(30), sheet(1.7), to92, none, 200, 125, sheet(0.006), none, sheet(0.14), "qn_78Lxx", l78l},
    RegulatorData{"79L05", -5, 0.1, sheet(30), sheet(1.7), to92, none, 200, 125, sheet(0.006), none, assumed(0.14), "qn_79Lxx", l78l},
    RegulatorData{"78L12", 12, 0.1, sheet(35), sheet(1.7), to92, none, 200, 125, sheet(0.006), none, sheet(0.14), "qn_78Lxx", l78l},
    RegulatorData{"78L15", 15, 0.1, sheet(35), sheet(1.7), to92, none, 200, 125, sheet(0.006), none, sheet(0.14), "qn_78Lxx", l78l},
    RegulatorData{"79L12", -12, 0.1, sheet(35), sheet(1.7), to92, none, 200, 125, sheet(0.006), none, assumed(0.14), "qn_79Lxx", l78l},
    RegulatorData{"79L15", -15, 0.1, sheet(35), sheet(1.7), to92, none, 200, 125, sheet(0.006), none, assumed(0.14), "qn_79Lxx", l78l},
    RegulatorData{"7805", 5, 1.0, sheet(35), sheet(2.0), to220, sheet(5), 65, 125, sheet(0.008), none, sheet(2.2), "qn_78xx", l78},
    RegulatorData{"7809", 9, 1.0, sheet(35), sheet(2.0), to220, sheet(5), 65, 125, sheet(0.008), none, sheet(2.2), "qn_78xx", l78},
    RegulatorData{"7812", 12, 1.0, sheet(35), sheet(2.0), to220, sheet(5), 65, 125, sheet(0.008), none, sheet(2.2), "qn_78xx", l78},
    RegulatorData{"7815", 15, 1.0, sheet(35), sheet(2.0), to220, sheet(5), 65, 125, sheet(0.008), none, sheet(2.2), "qn_78xx", l78},
    RegulatorData{"7905", -5, 1.0, sheet(35), sheet(2.0), to220, sheet(5), 65, 125, sheet(0.008), none, assumed(2.2), "qn_79xx", l78},
    RegulatorData{"7909", -9, 1.0, sheet(35), sheet(2.0), to220, sheet(5), 65, 125, sheet(0.008), none, assumed(2.2), "qn_79xx", l78},
    RegulatorData{"7912", -12, 1.0, sheet(35), sheet(2.0), to220, sheet(5), 65, 125, sheet(0.008), none, assumed(2.2), "qn_79xx", l78},
    RegulatorData{"7915", -15, 1.0, sheet(35), sheet(2.0), to220, sheet(5), 65, 125, sheet(0.008), none, assumed(2.2), "qn_79xx", l78},
    RegulatorData{"7824", 24, 1.0, sheet(40), sheet(2.0), to220, sheet(5), 65, 125, sheet(0.008), none, sheet(2.2), "qn_78xx", l78},
    RegulatorData{"7924", -24, 1.0, sheet(40), sheet(2.0), to220, sheet(5), 65, 125, sheet(0.008), none, assumed(2.2), "qn_79xx", l78},
    RegulatorData{"78S05", 5, 2.0, sheet(35), sheet(2.0), to220, sheet(5), 50, 125, sheet(0.008), none, assumed(3), "qn_78Sxx", l78s},
    RegulatorData{"78S12", 12, 2.0, sheet(35), sheet(2.0), to220, sheet(5), 50, 125, sheet(0.008), none, assumed(3), "qn_78Sxx", l78s},
    RegulatorData{"78S15", 15, 2.0, sheet(35), sheet(2.0), to220, sheet(5), 50, 125, sheet(0.008), none, assumed(3), "qn_78Sxx", l78s},
    RegulatorData{"78S24", 24, 2.0, sheet(40), sheet(2.0), to220, sheet(5), 50, 125, sheet(0.008), none, assumed(3), "qn_78Sxx", l78s},
    RegulatorData{"78T05", 5, 3.0, sheet(35), sheet(2.5), to220, sheet(2.5), 65, 125, sheet(0.005), none, assumed(4.5), "qn_78Txx", l78t},
    RegulatorData{"78T12", 12, 3.0, sheet(35), sheet(2.5), to220, sheet(2.5), 65, 125, sheet(0.005), none, assumed(4.5), "qn_78Txx", l78t},
    RegulatorData{"78T15", 15, 3.0, sheet(40), sheet(2.5), to220, sheet(2.5), 65, 125, sheet(0.005), none, assumed(4.5), "qn_78Txx", l78t},
    RegulatorData{"78H05", 5, 5.0, assumed(35), assumed(2.5), to3, assumed(2), 35, 125, assumed(0.008), none, assumed(7.5), "qn_78Hxx", l78h},
    RegulatorData{"78H12", 12, 5.0, assumed(35), assumed(2.5), to3, assumed(2), 35, 125, assumed(0.008), none, assumed(7.5), "qn_78Hxx", l78h},
    RegulatorData{"78M05", 5, 0.5, sheet(35), sheet(2.0), to220, sheet(5), 50, 125, sheet(0.006), none, sheet(0.7), "qn_78Mxx", l78m},
    RegulatorData{"78M12", 12, 0.5, sheet(35), sheet(2.0), to220, sheet(5), 50, 125, sheet(0.006), none, sheet(0.7), "qn_78Mxx", l78m},
    RegulatorData{"78M15", 15, 0.5, sheet(35), sheet(2.0), to220, sheet(5), 50, 125, sheet(0.006), none, sheet(0.7), "qn_78Mxx", l78m},
    RegulatorData{"78M24", 24, 0.5, sheet(40), sheet(2.0), to220, sheet(5), 50, 125, sheet(0.006), none, sheet(0.7), "qn_78Mxx", l78m},
    RegulatorData{"79M05", -5, 0.5, sheet(35), sheet(2.0), to220, sheet(5), 50, 125, sheet(0.006), none, assumed(0.7), "qn_79Mxx", l78m},
    RegulatorData{"79M12", -12, 0.5, sheet(35), sheet(2.0), to220, sheet(5), 50, 125, sheet(0.006), none, assumed(0.7), "qn_79Mxx", l78m},
    RegulatorData{"79M15", -15, 0.5, sheet(35), sheet(2.0), to220, sheet(5), 50, 125, sheet(0.006), none, assumed(0.7), "qn_79Mxx", l78m},
    RegulatorData{"79M24", -24, 0.5, sheet(40), sheet(2.0), to220, sheet(5), 50, 125, sheet(0.006), none, assumed(0.7), "qn_79Mxx", l78m},
    RegulatorData{"LM350T", 0, 3.0, none, assumed(3.0), to220, assumed(4), 50, 125, sheet(0), 0.010, sheet(4.5), "qn_LM350", lm350, 35},
    RegulatorData{"LM338K", 0, 5.0, none, assumed(2.7), to3, assumed(1), 35, 125, sheet(0), 0.010, sheet(8), "qn_LM338", lm338, 35},
    RegulatorData{"LM317LZ", 0, 0.1, none, sheet(2.5), to92, none, 180, 125, sheet(0), 0.005, sheet(0.2), "qn_LM317L", lm317l},
    RegulatorData{"LM317T", 0, 1.5, none, sheet(2.5), to220, sheet(5), 50, 125, sheet(0), 0.010, sheet(2.2), "qn_LM317", lm317},
};
// clang-format on

constexpr std::array<TransistorData::GainPoint, 4> gain_2n3791{{{1, 50}, {3, 30}, {5, 10}, {10, 5}}};
// Four rows share these points: 2N3055, MJ2955, TIP2955 and TIP3055, so a change here alters the
// gain of all of them. A row keeps only a span of the array, which must therefore outlive the row.
// The points must ascend in collector current, because minimum_gain depends on that order.
constexpr std::array<TransistorData::GainPoint, 2> gain_2n3055{{{4, 20}, {10, 5}}};

// part, PNP, Ic max A, thetaJC, minimum hFE, junction design limit °C (the datasheets
// allow 200), SPICE model, source
constexpr std::array transistor_rows = {
    TransistorData{"2N3791", true, 10, 1.17, gain_2n3791, 150, "qn_2N3791",
                   "2N3791 datasheet: PNP TO-3, 10 A, thetaJC 1.17 °C/W, hFE min"},
    TransistorData{"2N3055", false, 15, 1.52, gain_2n3055, 150, "qn_2N3055",
                   "2N3055 datasheet: NPN TO-3, 15 A, thetaJC 1.52 °C/W, hFE min"},
    TransistorData{"MJ2955", true, 15, 1.52, gain_2n3055, 150, "qn_MJ2955",
                   "MJ2955 datasheet: PNP TO-3, 15 A, 115 W (thetaJC 1.52 °C/W), hFE 20 min at 4 A, 5 at 10 A"},
    TransistorData{"TIP2955", true, 15, 1.39, gain_2n3055, 150, "qn_TIP2955",
                   "TIP2955 datasheet: PNP TO-247, 15 A, 90 W (thetaJC 1.39 °C/W), hFE 20 min at 4 A, 5 at 10 A",
                   to247},
    TransistorData{"TIP3055", false, 15, 1.39, gain_2n3055, 150, "qn_TIP3055",
                   "TIP3055 datasheet: NPN TO-247, 15 A, 90 W (thetaJC 1.39 °C/W), hFE 20 min at 4 A, 5 at 10 A",
                   to247},
};

// part, reverse V, forward A, SPICE model, source
constexpr std::array diodes = {
    DiodeData{"1N4001", 50, 1, "qn_1N4001", "1N4001 datasheet: 50 V repetitive reverse, 1 A"},
    DiodeData{"1N5400", 50, 3, "qn_1N5400", "1N5400 datasheet: 50 V repetitive reverse, 3 A"},
};

// part, rated output A, free-air A, IFSM A, reverse V, module, SPICE model, model assumed, source
constexpr std::array bridge_rows = {
    BridgeData{"4 \u00d7 1N4004", 2, none, 30, 400, false, "qn_1N4004", false,
               "1N4004 datasheet: 1 A average, 30 A surge (8.3 ms), 400 V; two diodes share the output"},
    BridgeData{"4 \u00d7 1N5404", 6, none, 200, 400, false, "qn_1N5404", false,
               "1N5404 datasheet: 3 A average, 200 A surge (8.3 ms), 400 V; two diodes share the output"},
    BridgeData{"GBU8G", 8, 3.9, 200, 400, true, "qn_GBU8G", true,
               "GBU8G datasheet: 8 A on a heatsink, 3.9 A in free air at 40 °C, 200 A surge, 400 V; "
               "model fitted to VF 1.0 V at 8 A"},
    BridgeData{"KBPC2504", 25, none, 300, 400, true, "qn_KBPC2504", true,
               "KBPC2504 datasheet: 25 A on a heatsink, 300 A surge, 400 V; model fitted to VF 1.1 V at 12.5 A"},
    BridgeData{"KBPC3504", 35, none, 400, 400, true, "qn_KBPC3504", true,
               "KBPC3504 datasheet: 35 A on a heatsink, 400 A surge, 400 V; model fitted to VF 1.1 V at 17.5 A"},
};

// Scans from the top and compares names exactly, case included, so "lm317t" doesn't find "LM317T".
// With a duplicate name the first row would win and the second could never be reached.
template <typename Row, std::size_t N>
const Row* find_part(const std::array<Row, N>& rows, std::string_view part) {
  // The loop variable has to be a reference: the address returned is then that of the table's row,
  // where a copy's address would dangle after the return.
  for (const Row& row : rows) {
    if (row.part == part) return &row;
  }
  return nullptr;
}

}  // namespace

// Any package not named here gets 1.0, TO-92 included, so a new Package value would take that
// figure silently. At 20 W the two figures mean a rise of 10 °C or 20 °C between case and
// heatsink.
double case_to_sink(Package package) { return package == Package::to3 || package == Package::to247 ? 0.5 : 1.0; }

std::string_view package_name(Package package) {
  // There is no default case, so a compiler that warns about unhandled enumerators can point out a
  // package added without a name.
  switch (package) {
    case Package::to92: return "TO-92";
    case Package::to220: return "TO-220";
    case Package::to3: return "TO-3";
    case Package::to247: return "TO-247";
  }
  // Reached only by a value outside the enumerators; it gives an empty name.
  return "";
}

std::span<const RegulatorData> regulators() { return regulator_rows; }
std::span<const TransistorData> transistors() { return transistor_rows; }
const RegulatorData* find_regulator(std::string_view part) { return find_part(regulator_rows, part); }
const TransistorData* find_transistor(std::string_view part) { return find_part(transistor_rows, part); }
// "2xMJ2955" is looked up as "MJ2955" and gives that row with a count of 2; "MJ2955" gives the
// same row with 1. An unknown part still comes back with a count of 1 or 2, so callers must test
// the pointer and not the count. Only one prefix is removed, and a table part whose own name began
// with it could not be found.
PassTransistors find_pass_transistors(std::string_view name) {
  if (name.starts_with(parallel_prefix)) return {find_transistor(name.substr(parallel_prefix.size())), 2};
  return {find_transistor(name), 1};
}
// The reverse of find_pass_transistors for a single part's name. It neither consults the table nor
// looks for a prefix already there: "2xMJ2955" would become "2x2xMJ2955", which finds no part.
std::string parallel_name(std::string_view part) { return std::string(parallel_prefix) + std::string(part); }
const DiodeData* find_diode(std::string_view part) { return find_part(diodes, part); }
// The names of the diode bridges contain a multiplication sign, so "4 x 1N4004" typed with a
// letter x finds nothing.
const BridgeData* find_bridge(std::string_view part) { return find_part(bridge_rows, part); }
// The rows ascend in rated current (2, 6, 8, 25, 35 A), so the first that carries a load is also
// the smallest that does. A new bridge must go in at its place in that order.
std::span<const BridgeData> bridges() { return bridge_rows; }

// Needs at least one gain point, since the first and last are read without a check.
double minimum_gain(const TransistorData& transistor, double collector_a) {
  const auto points = transistor.gain;
  // This also takes a current of zero or less, which therefore never reaches the division at the
  // end.
  if (collector_a <= points.front().collector_a) return points.front().hfe_min;
  // Starts at 1 because the first point is dealt with above. The first point at or above the
  // current is the upper neighbour, and the one before it lies below the current.
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (collector_a <= points[i].collector_a) {
      const auto& low = points[i - 1];
      const auto& high = points[i];
      // The current is above the low point and at most at the high one, so the divisor is positive
      // and the share lies above 0 and up to 1.
      const double share = (collector_a - low.collector_a) / (high.collector_a - low.collector_a);
      // For the 2N3055 at 7 A the share is (7 - 4) / (10 - 4) = 0.5, and the gain 20 + 0.5 × (5 -
      // 20) = 12.5.
      return low.hfe_min + share * (high.hfe_min - low.hfe_min);
    }
  }
  const auto& last = points.back();
  // At the last point this equals the point's own gain, so the curve has no step there. For the
  // 2N3055 at 12.5 A it gives 5 × 10 / 12.5 = 4.
  return last.hfe_min * last.collector_a / collector_a;
}

}  // namespace qn
