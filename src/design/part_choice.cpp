/*
 * Puts the user's own regulator, pass transistor, sense resistor and bridge in place of those a
 * design came with. The record must already hold its kind and output voltage, since these decide
 * which parts can serve. Choices are taken in a fixed order, and the first that cannot be met
 * returns a message naming the alternatives or what is lacking; an empty string means success.
 * Choices before a refused one have already been written, so after a message the record may be
 * partly changed.
 */
#include "design/part_choice.h"

#include <array>
#include <cmath>

#include "design/resistor_series.h"

namespace qn {
namespace {

// An output voltage of 0 in the table marks a regulator that has no fixed output.
bool adjustable_part(const RegulatorData& row) { return row.output_v == 0; }

// 0.1 Ω to 0.82 Ω, 1 Ω to 8.2 Ω, then 10 Ω: each the double nearest its decimal.
std::array<double, 25> e12_sense_values() {
  std::array<double, 25> values{};
  std::size_t at = 0;
  for (const double divisor : {100.0, 10.0}) {
    // Dividing whole numbers gives the double nearest the decimal, as in 47 / 100 for 0.47;
    // multiplying by 0.01 could round twice and miss it.
    for (const int mantissa : e12_mantissas()) values[at++] = mantissa / divisor;
  }
  // The two decades of twelve fill indexes 0 to 23, so this is the last of the 25 places.
  values[at] = 10;
  return values;
}

template <typename Row>
std::string names_of(const std::vector<const Row*>& rows) {
  // Joins names for a message: "A", "A or B", "A, B or C"; an empty list gives an empty string.
  std::string names;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    names += (i == 0 ? "" : i + 1 == rows.size() ? " or " : ", ") + std::string(rows[i]->part);
  }
  return names;
}

}  // namespace

std::vector<const RegulatorData*> regulators_serving(DesignKind kind, float vout) {
  std::vector<const RegulatorData*> serving;
  for (const RegulatorData& row : regulators()) {
    // The sign counts in this comparison, and adjustable rows are shut out first so that their 0
    // cannot match a fixed voltage of 0.
    const bool serves = kind == DesignKind::adjustable
                            ? adjustable_part(row)
                            : !adjustable_part(row) && row.output_v == static_cast<double>(vout);
    if (serves) serving.push_back(&row);
  }
  return serving;
}

std::span<const double> sense_resistor_values() {
  // Built once, on the first call, and static so that the returned span stays valid afterwards.
  static const std::array<double, 25> values = e12_sense_values();
  return values;
}

std::vector<const TransistorData*> transistors_serving(DesignKind kind) {
  std::vector<const TransistorData*> serving;
  for (const TransistorData& row : transistors()) {
    // Positive and adjustable designs take PNP transistors, negative ones NPN.
    if (row.pnp == (kind != DesignKind::negative)) serving.push_back(&row);
  }
  return serving;
}

std::string apply_part_choice(const PartChoice& choice, DesignRecord& record, SupplyOptions& supply) {
  if (choice.regulator) {
    const auto serving = regulators_serving(record.kind, record.output_voltage);
    const RegulatorData* found = nullptr;
    for (const RegulatorData* row : serving) {
      if (row->part == *choice.regulator) found = row;
    }
    if (!found) {
      // Consulted only to word the refusal: a part that exists but does not suit the design is
      // told apart from an unknown name.
      const bool known = find_regulator(*choice.regulator) != nullptr;
      return "--regulator '" + *choice.regulator + "' " +
             (known ? "cannot serve this design" : "is not a part the program knows") + ": give " + names_of(serving);
    }
    record.regulator_part = std::string(found->part);
  }
  if (choice.transistor) {
    const auto serving = transistors_serving(record.kind);
    if (*choice.transistor == "none") {
      record.pass_transistor = false;
      record.transistor_part.clear();
    } else {
      const PassTransistors named = find_pass_transistors(*choice.transistor);
      bool serves = false;
      // Compares row addresses, so a name that was not found, being null, matches nothing.
      for (const TransistorData* row : serving) serves = serves || row == named.part;
      if (!serves) {
        std::string pairs;
        for (std::size_t i = 0; i < serving.size(); ++i) {
          pairs += (i == 0 ? "" : ", ") + parallel_name(serving[i]->part);
        }
        // "3xMJ2955": a count the program does not design.
        const std::string& given = *choice.transistor;
        // Recognises one digit from 3 to 9, an "x" and a known part, so that "3xMJ2955" is refused
        // for its count and not as an unknown name.
        const bool other_count = given.size() > 2 && given[0] >= '3' && given[0] <= '9' && given[1] == 'x' &&
                                 find_transistor(std::string_view(given).substr(2));
        const std::string why = other_count ? "puts more than two in parallel, which the program does not design"
                                : named.part != nullptr ? "is of the other polarity for this design"
                                                        : "is not a part the program knows";
        return "--transistor '" + given + "' " + why + ": give " + names_of(serving) +
               " (or two in parallel: " + pairs + "), or none";
      }
      record.pass_transistor = true;
      // Kept as typed, with any count in front, because current_split parses this text again to
      // learn how many transistors there are.
      record.transistor_part = *choice.transistor;
    }
  }
  if (choice.sense_ohm) {
    // Tested after the transistor choice, so a transistor named in the same call satisfies it and
    // "none" makes it fail.
    if (!record.pass_transistor) {
      return "--sense-resistor needs a pass transistor, and this stage has none: give --transistor PART too";
    }
    record.sense_ohm = *choice.sense_ohm;
  }
  if (choice.bridge) {
    std::vector<const BridgeData*> all;
    for (const BridgeData& row : bridges()) all.push_back(&row);
    const BridgeData* found = find_bridge(*choice.bridge);
    // The discrete bridges may be named by their diode alone: 1N4004 for 4 × 1N4004.
    if (!found) found = find_bridge("4 \u00d7 " + *choice.bridge);
    if (!found) return "--bridge '" + *choice.bridge + "' is not a bridge the program knows: give " + names_of(all);
    supply.bridge = found;
  }
  return {};
}

}  // namespace qn
