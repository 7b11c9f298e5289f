#include "netlist/device_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "design/diode_models.h"
#include "design/lm317.h"
#include "design/part_data.h"

namespace qn {
namespace {

// A SPICE number with its scale suffix: 6.8n, 5u, 0.13, 1meg.
double spice_number(const std::string& text) {
  std::size_t used = 0;
  const double value = std::stod(text, &used);
  const std::string suffix = text.substr(used);
  if (suffix.empty()) return value;
  if (suffix == "meg") return value * 1e6;
  static const std::map<char, double> scale = {{'f', 1e-15}, {'p', 1e-12}, {'n', 1e-9},
                                               {'u', 1e-6},  {'m', 1e-3},  {'k', 1e3}};
  return value * scale.at(suffix.front());
}

// The diode models of the library: name to parameter to value.
std::map<std::string, std::map<std::string, double>> library_diodes() {
  std::map<std::string, std::map<std::string, double>> models;
  std::istringstream lines{std::string(device_models_text())};
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(".model ")) continue;
    std::istringstream words(line.substr(7));
    std::string name;
    std::string kind;
    words >> name >> kind;
    if (!kind.starts_with("D(")) continue;
    std::string parameters = line.substr(line.find('(') + 1);
    parameters = parameters.substr(0, parameters.find(')'));
    std::istringstream pairs(parameters);
    for (std::string pair; pairs >> pair;) {
      const std::size_t equals = pair.find('=');
      models[name][pair.substr(0, equals)] = spice_number(pair.substr(equals + 1));
    }
  }
  return models;
}

// The solver and the netlist must simulate the same diodes.
TEST(DeviceModels, DiodeModelsAreTheSolversTable) {
  const auto library = library_diodes();
  EXPECT_EQ(library.size(), diode_models().size());
  for (const DiodeModel& model : diode_models()) {
    SCOPED_TRACE(std::string(model.name));
    ASSERT_TRUE(library.contains(std::string(model.name)));
    const auto& written = library.at(std::string(model.name));
    const std::map<std::string, double> wanted = {{"IS", model.saturation_a},
                                                  {"N", model.emission},
                                                  {"RS", model.series_ohm},
                                                  {"BV", model.breakdown_v},
                                                  {"IBV", model.breakdown_a},
                                                  {"CJO", model.junction_f},
                                                  {"TNOM", 25}};
    for (const auto& [key, value] : wanted) {
      ASSERT_TRUE(written.contains(key)) << key;
      EXPECT_NEAR(written.at(key), value, 1e-9 * std::fabs(value)) << key;
    }
    EXPECT_EQ(written.size(), wanted.size());
  }
}

// Every transistor of the part table has its subcircuit.
TEST(DeviceModels, EveryTransistorIsModelled) {
  const std::string library(device_models_text());
  for (const TransistorData& row : transistors()) {
    EXPECT_NE(library.find(".subckt " + std::string(row.spice_model) + " c b e "), std::string::npos) << row.part;
    const std::string kind = row.pnp ? " PNP(" : " NPN(";
    EXPECT_NE(library.find(".model " + std::string(row.spice_model) + "_bjt" + kind), std::string::npos) << row.part;
  }
}

// Every part the program can choose has its model, and the part table's name for it is there.
TEST(DeviceModels, EveryBridgeAndDiodeOfThePartTableIsModelled) {
  const auto library = library_diodes();
  for (const BridgeData& bridge : bridges()) {
    EXPECT_TRUE(library.contains(std::string(bridge.spice_model))) << bridge.part;
    EXPECT_EQ(bridge_model(bridge.part), bridge.spice_model);
  }
  for (const char* part : {"1N4001", "1N5400"}) EXPECT_TRUE(library.contains(std::string(diode_model(part)))) << part;
}

// A family's current limit in its subcircuit is the part table's typical limit,
// so the simulation limits where the regulator-current check says it does.
TEST(DeviceModels, EachRegulatorFamilyLimitsAtThePartTablesFigure) {
  const std::string library(device_models_text());
  for (const RegulatorData& row : regulators()) {
    SCOPED_TRACE(std::string(row.part));
    const std::size_t begin = library.find(".subckt " + std::string(row.spice_model) + " ");
    ASSERT_NE(begin, std::string::npos);
    const std::string body = library.substr(begin, library.find(".ends", begin) - begin);
    const std::size_t at = body.find(" ilim=");
    ASSERT_NE(at, std::string::npos) << body;
    EXPECT_DOUBLE_EQ(std::stod(body.substr(at + 6)), row.limit_typical_a.value);
  }
}

// The adjustable regulator's model keeps the LM317's figures the design
// rests on: its defaults are the one set in design/lm317.h.
TEST(DeviceModels, TheAdjustableModelsReferenceIsTheDesigns) {
  const std::string library(device_models_text());
  const std::size_t begin = library.find(".subckt qn_adjustable ");
  ASSERT_NE(begin, std::string::npos);
  const std::string header = library.substr(begin, library.find('\n', begin) - begin);
  const auto parameter = [&](const std::string& name) {
    const std::size_t at = header.find(" " + name + "=");
    EXPECT_NE(at, std::string::npos) << name << " in " << header;
    std::istringstream word(header.substr(at + name.size() + 2));
    std::string value;
    word >> value;
    return spice_number(value);
  };
  EXPECT_DOUBLE_EQ(parameter("vref"), lm317_vref_typical);
  EXPECT_DOUBLE_EQ(parameter("iadj"), lm317_iadj_typical);
}

}  // namespace
}  // namespace qn
