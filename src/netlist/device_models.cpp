#include "netlist/device_models.h"

namespace qn {

std::string_view regulator_model(std::string_view part) {
  // The families share a current limit; the voltage, dropout and quiescent
  // current come from the part table.
  if (part == "LM317LZ") return "qn_LM317L";
  if (part == "LM317T") return "qn_LM317";
  if (part.size() < 3) return {};
  const std::string_view series = part.substr(0, 2);
  if (series != "78" && series != "79") return {};
  switch (part[2]) {
    case 'L':
      return series == "78" ? "qn_78Lxx" : "qn_79Lxx";
    case 'S':
      return series == "78" ? "qn_78Sxx" : "";
    case 'T':
      return series == "78" ? "qn_78Txx" : "";
    case 'H':
      return series == "78" ? "qn_78Hxx" : "";
    default:
      if (part[2] < '0' || part[2] > '9') return {};
      return series == "78" ? "qn_78xx" : "qn_79xx";
  }
}

std::string_view transistor_model(std::string_view part) {
  if (part == "2N3055") return "qn_2N3055";
  if (part == "2N3791") return "qn_2N3791";
  return {};
}

std::string_view diode_model(std::string_view part) {
  if (part == "1N4001") return "qn_1N4001";
  if (part == "1N5400") return "qn_1N5400";
  return {};
}

}  // namespace qn
