#include "design/part_data.h"

#include <array>

namespace qn {
namespace {

constexpr Rating sheet(double value) { return {value, false}; }
constexpr Rating assumed(double value) { return {value, true}; }
constexpr auto none = std::nullopt;

using enum Package;

// One row a part. Currents in amperes, voltages in volts, thermal resistances in °C/W.
constexpr const char* l78l = "78Lxx/79Lxx datasheets: 100 mA, TO-92 thermal resistance 200 °C/W, Iq 6 mA max";
constexpr const char* l78 = "78xx/79xx datasheets: 1 A, TO-220 thetaJC 5 / thetaJA 65 °C/W, dropout 2 V, Iq 8 mA max";
constexpr const char* l78s = "78Sxx datasheet: 2 A, TO-220 thetaJC 5 / thetaJA 50 °C/W, dropout 2 V, Iq 8 mA max";
constexpr const char* l78t = "78Txx datasheet: 3 A, TO-220 thetaJC 2.5 / thetaJA 65 °C/W, dropout 2.5 V, Iq 5 mA";
constexpr const char* l78h =
    "78Hxx datasheet: 5 A, TO-3 thetaJA 35 °C/W; max input, dropout, thetaJC and Iq assumed (no figure found)";
constexpr const char* lm317l = "LM317L datasheet: 100 mA, in-out 40 V, TO-92 thetaJA 180 °C/W, min load 5 mA max";
constexpr const char* lm317 =
    "LM317 datasheet: 1.5 A, in-out 40 V, TO-220 thetaJC 5 / thetaJA 50 °C/W, min load 10 mA max";

// part, rated A, max input V, dropout V, package, thetaJC, thetaJA, TJmax, Iq A, min load A, source
constexpr std::array regulators = {
    RegulatorData{"78L05", 0.1, sheet(30), sheet(1.7), to92, none, 200, 125, sheet(0.006), none, l78l},
    RegulatorData{"79L05", 0.1, sheet(30), sheet(1.7), to92, none, 200, 125, sheet(0.006), none, l78l},
    RegulatorData{"78L12", 0.1, sheet(35), sheet(1.7), to92, none, 200, 125, sheet(0.006), none, l78l},
    RegulatorData{"78L15", 0.1, sheet(35), sheet(1.7), to92, none, 200, 125, sheet(0.006), none, l78l},
    RegulatorData{"79L12", 0.1, sheet(35), sheet(1.7), to92, none, 200, 125, sheet(0.006), none, l78l},
    RegulatorData{"79L15", 0.1, sheet(35), sheet(1.7), to92, none, 200, 125, sheet(0.006), none, l78l},
    RegulatorData{"7805", 1.0, sheet(35), sheet(2.0), to220, sheet(5), 65, 125, sheet(0.008), none, l78},
    RegulatorData{"7809", 1.0, sheet(35), sheet(2.0), to220, sheet(5), 65, 125, sheet(0.008), none, l78},
    RegulatorData{"7812", 1.0, sheet(35), sheet(2.0), to220, sheet(5), 65, 125, sheet(0.008), none, l78},
    RegulatorData{"7815", 1.0, sheet(35), sheet(2.0), to220, sheet(5), 65, 125, sheet(0.008), none, l78},
    RegulatorData{"7905", 1.0, sheet(35), sheet(2.0), to220, sheet(5), 65, 125, sheet(0.008), none, l78},
    RegulatorData{"7909", 1.0, sheet(35), sheet(2.0), to220, sheet(5), 65, 125, sheet(0.008), none, l78},
    RegulatorData{"7912", 1.0, sheet(35), sheet(2.0), to220, sheet(5), 65, 125, sheet(0.008), none, l78},
    RegulatorData{"7915", 1.0, sheet(35), sheet(2.0), to220, sheet(5), 65, 125, sheet(0.008), none, l78},
    RegulatorData{"7824", 1.0, sheet(40), sheet(2.0), to220, sheet(5), 65, 125, sheet(0.008), none, l78},
    RegulatorData{"7924", 1.0, sheet(40), sheet(2.0), to220, sheet(5), 65, 125, sheet(0.008), none, l78},
    RegulatorData{"78S05", 2.0, sheet(35), sheet(2.0), to220, sheet(5), 50, 125, sheet(0.008), none, l78s},
    RegulatorData{"78S12", 2.0, sheet(35), sheet(2.0), to220, sheet(5), 50, 125, sheet(0.008), none, l78s},
    RegulatorData{"78S15", 2.0, sheet(35), sheet(2.0), to220, sheet(5), 50, 125, sheet(0.008), none, l78s},
    RegulatorData{"78S24", 2.0, sheet(40), sheet(2.0), to220, sheet(5), 50, 125, sheet(0.008), none, l78s},
    RegulatorData{"78T05", 3.0, sheet(35), sheet(2.5), to220, sheet(2.5), 65, 125, sheet(0.005), none, l78t},
    RegulatorData{"78T12", 3.0, sheet(35), sheet(2.5), to220, sheet(2.5), 65, 125, sheet(0.005), none, l78t},
    RegulatorData{"78T15", 3.0, sheet(40), sheet(2.5), to220, sheet(2.5), 65, 125, sheet(0.005), none, l78t},
    RegulatorData{"78H05", 5.0, assumed(35), assumed(2.5), to3, assumed(2), 35, 125, assumed(0.008), none, l78h},
    RegulatorData{"78H12", 5.0, assumed(35), assumed(2.5), to3, assumed(2), 35, 125, assumed(0.008), none, l78h},
    RegulatorData{"LM317LZ", 0.1, none, sheet(2.5), to92, none, 180, 125, sheet(0), 0.005, lm317l},
    RegulatorData{"LM317T", 1.5, none, sheet(2.5), to220, sheet(5), 50, 125, sheet(0), 0.010, lm317},
};

constexpr std::array<TransistorData::GainPoint, 4> gain_2n3791{{{1, 50}, {3, 30}, {5, 10}, {10, 5}}};
constexpr std::array<TransistorData::GainPoint, 2> gain_2n3055{{{4, 20}, {10, 5}}};

// part, PNP, Ic max A, thetaJC, minimum hFE, source
constexpr std::array transistors = {
    TransistorData{"2N3791", true, 10, 1.17, gain_2n3791,
                   "2N3791 datasheet: PNP TO-3, 10 A, thetaJC 1.17 °C/W, hFE min"},
    TransistorData{"2N3055", false, 15, 1.52, gain_2n3055,
                   "2N3055 datasheet: NPN TO-3, 15 A, thetaJC 1.52 °C/W, hFE min"},
};

// part, reverse V, forward A, source
constexpr std::array diodes = {
    DiodeData{"1N4001", 50, 1, "1N4001 datasheet: 50 V repetitive reverse, 1 A"},
    DiodeData{"1N5400", 50, 3, "1N5400 datasheet: 50 V repetitive reverse, 3 A"},
};

template <typename Row, std::size_t N>
const Row* find_part(const std::array<Row, N>& rows, std::string_view part) {
  for (const Row& row : rows) {
    if (row.part == part) return &row;
  }
  return nullptr;
}

}  // namespace

double case_to_sink(Package package) { return package == Package::to3 ? 0.5 : 1.0; }

std::string_view package_name(Package package) {
  switch (package) {
    case Package::to92: return "TO-92";
    case Package::to220: return "TO-220";
    case Package::to3: return "TO-3";
  }
  return "";
}

const RegulatorData* find_regulator(std::string_view part) { return find_part(regulators, part); }
const TransistorData* find_transistor(std::string_view part) { return find_part(transistors, part); }
const DiodeData* find_diode(std::string_view part) { return find_part(diodes, part); }

double minimum_gain(const TransistorData& transistor, double collector_a) {
  const auto points = transistor.gain;
  if (collector_a <= points.front().collector_a) return points.front().hfe_min;
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (collector_a <= points[i].collector_a) {
      const auto& low = points[i - 1];
      const auto& high = points[i];
      const double share = (collector_a - low.collector_a) / (high.collector_a - low.collector_a);
      return low.hfe_min + share * (high.hfe_min - low.hfe_min);
    }
  }
  const auto& last = points.back();
  return last.hfe_min * last.collector_a / collector_a;
}

}  // namespace qn
