#include "design/stage_search.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <optional>
#include <thread>

#include "design/lm317.h"

namespace qn {
namespace {

// The parts a stage adds to the regulator and its capacitors: Q1 brings its
// sense resistor, and two in parallel their emitter resistors.
int parts_in(const DesignModel& model) { return model.transistor_count == 0 ? 0 : 1 + 2 * model.transistor_count; }

// One transistor fails or warns on its current or its heat: two in parallel may not.
bool one_transistor_strained(const std::vector<CheckResult>& checks) {
  for (const CheckResult& check : checks) {
    if ((check.id == CheckId::pass_transistor_current || check.id == CheckId::pass_transistor_heat) &&
        (check.status == CheckStatus::fail || check.status == CheckStatus::warn)) {
      return true;
    }
  }
  return false;
}

bool ranks_before(const StageSuggestion& a, const StageSuggestion& b) {
  if (a.verdict != b.verdict) return a.verdict == CheckStatus::pass;
  // A few hundred milliwatts either way is no reason to add parts.
  const double alike_w = std::max(0.1, 0.05 * std::min(a.heat_w, b.heat_w));
  if (std::fabs(a.heat_w - b.heat_w) > alike_w) return a.heat_w < b.heat_w;
  if (a.part_count != b.part_count) return a.part_count < b.part_count;
  return a.model.supply.transformer.va < b.model.supply.transformer.va;
}

bool regulator_strained(const std::vector<CheckResult>& checks) {
  for (const CheckResult& check : checks) {
    if (check.id == CheckId::regulator_current &&
        (check.status == CheckStatus::fail || check.status == CheckStatus::warn)) {
      return true;
    }
  }
  return false;
}

// The smallest sense resistor of the series at which the regulator carries
// at most half its rating at full load, for a stage that names its pass
// transistors; none when even the largest leaves it more. With one
// transistor of gain β at the load the regulator carries
//   (Iload + β VBE / R) / (β + 1),
// so R is at least β VBE / ((β + 1) I - Iload) for a share I; that is where
// the series is entered, and each value from there is checked on the split
// itself, which also holds the gain at the collector's own current, two in
// parallel and the adjustable design's divider current.
std::optional<double> sense_for_half_rating(DesignRecord record, const RegulatorData& regulator) {
  const PassTransistors named = find_pass_transistors(record.transistor_part);
  if (!named.part) return std::nullopt;
  const double divider_a = record.kind == DesignKind::adjustable ? lm317_vref_typical / lm317_r1_ohms : 0.0;
  const double share_a = 0.5 * regulator.rated_a * (1 + rating_slack) - divider_a;
  const double iload = record.load_current;
  const double beta = minimum_gain(*named.part, iload);
  const double room = (beta + 1) * share_a - iload;
  if (!(room > 0)) return std::nullopt;
  const double least = beta * base_emitter_v / room;
  for (const double ohms : sense_resistor_values()) {
    if (ohms < least * (1 - 1e-9)) continue;
    record.sense_ohm = ohms;
    if (current_split(record).regulator_a <= share_a + divider_a) return ohms;
  }
  return std::nullopt;
}

std::string parts_named(const PartChoice& parts) {
  return "the " + *parts.regulator + (*parts.transistor == "none" ? "" : " and " + *parts.transistor);
}

}  // namespace

StageSearch search_stages(const DesignRecord& record, const Assumptions& assumptions, const SupplyOptions& supply,
                          int count) {
  StageSearch search;
  std::vector<std::optional<const TransistorData*>> transistor_choices = {std::nullopt};
  // Below VBE/R the sense resistor never turns Q1 on: it would only be parts.
  if (record.load_current > base_emitter_v / record.sense_ohm) {
    for (const TransistorData* row : transistors_serving(record.kind)) transistor_choices.push_back(row);
  }
  // What trying a stage told: the stage when it was designed, whether one
  // transistor is strained, and whether the regulator carries too much (a
  // larger sense resistor may help). Touches nothing shared, so that the
  // combinations can be tried side by side.
  struct Tried {
    std::optional<StageSuggestion> stage;
    bool strained = false;
    bool regulator = false;
  };
  const auto try_stage = [&](const RegulatorData& regulator, const std::string& transistor, const BridgeData& bridge,
                             std::optional<double> sense_ohm) -> Tried {
    StageSuggestion stage;
    stage.parts.regulator = std::string(regulator.part);
    stage.parts.transistor = transistor;
    stage.parts.bridge = std::string(bridge.part);
    stage.parts.sense_ohm = sense_ohm;
    stage.record = record;
    SupplyOptions options = supply;
    if (!apply_part_choice(stage.parts, stage.record, options).empty()) return {};
    // Two in parallel raise the regulator's current (the sense resistor holds
    // the emitter drop too): past what its current limit gives, the stage
    // fails whatever the supply, so it is not designed.
    if (stage.parts.transistor->starts_with(parallel_prefix)) {
      const DesignModel split = current_split(stage.record);
      const double most_a = std::min(1.5 * regulator.rated_a, regulator.limit_typical_a.value) * (1 + rating_slack);
      if (split.regulator_a > most_a) return {std::nullopt, false, true};
    }
    stage.model = model_design(stage.record, assumptions, options);
    stage.checks = check_design(stage.model, stage.record, assumptions);
    stage.heat_w = stage.model.regulator_w + stage.model.transistors_w + stage.model.emitters_w;
    stage.part_count = parts_in(stage.model);
    stage.verdict = overall_verdict(stage.checks);
    Tried tried;
    tried.strained = stage.model.transistor_count == 1 && one_transistor_strained(stage.checks);
    tried.regulator = stage.model.boosted && regulator_strained(stage.checks);
    tried.stage = std::move(stage);
    return tried;
  };
  // A stage whose regulator carries too much through the tables' sense
  // resistor is tried again with the one that halves its share.
  const auto try_stage_and_sense = [&](const RegulatorData& regulator, const std::string& transistor,
                                       const BridgeData& bridge, std::vector<StageSuggestion>& designed) {
    Tried tried = try_stage(regulator, transistor, bridge, std::nullopt);
    if (tried.stage) designed.push_back(std::move(*tried.stage));
    if (tried.regulator) {
      DesignRecord named = record;
      named.pass_transistor = true;
      named.transistor_part = transistor;
      named.regulator_part = std::string(regulator.part);
      if (const auto ohms = sense_for_half_rating(named, regulator)) {
        Tried again = try_stage(regulator, transistor, bridge, ohms);
        if (again.stage) designed.push_back(std::move(*again.stage));
      }
    }
    return tried.strained;
  };
  // Every combination of regulator, transistor choice and bridge, each with
  // what it leads to (two in parallel, another sense resistor) designed in
  // order; the combinations spread over the processors, the results taken
  // in the order of the table whatever finishes first.
  struct Combination {
    const RegulatorData* regulator;
    std::optional<const TransistorData*> transistor;
    const BridgeData* bridge;
    std::vector<StageSuggestion> designed;
  };
  std::vector<Combination> combinations;
  for (const RegulatorData* regulator : regulators_serving(record.kind, record.output_voltage)) {
    for (const auto& transistor : transistor_choices) {
      for (const BridgeData& bridge : bridges()) combinations.push_back({regulator, transistor, &bridge, {}});
    }
  }
  const auto design_combination = [&](Combination& c) {
    const std::string named = c.transistor ? std::string((*c.transistor)->part) : std::string("none");
    // Two in parallel only where one cannot carry the current or its heat: elsewhere they are parts for nothing.
    if (!c.transistor) {
      Tried tried = try_stage(*c.regulator, named, *c.bridge, std::nullopt);
      if (tried.stage) c.designed.push_back(std::move(*tried.stage));
    } else if (try_stage_and_sense(*c.regulator, named, *c.bridge, c.designed)) {
      try_stage_and_sense(*c.regulator, parallel_name((*c.transistor)->part), *c.bridge, c.designed);
    }
  };
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < combinations.size(); i = next++) design_combination(combinations[i]);
  };
  const std::size_t helpers =
      std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), 8, combinations.size()});
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < helpers; ++i) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();

  std::map<std::string_view, int> stopping;  // check's name: stages it fails or warns in (listed by name)
  std::optional<StageSuggestion> closest;    // of all: the fewest checks that fail, then warn
  std::pair<int, int> closest_marks{0, 0};
  std::vector<StageSuggestion> working;
  for (Combination& c : combinations) {
    for (StageSuggestion& stage : c.designed) {
      ++search.candidates;
      std::pair<int, int> marks{0, 0};
      for (const CheckResult& check : stage.checks) {
        if (check.status == CheckStatus::fail || check.status == CheckStatus::warn) {
          ++stopping[check_id_name(check.id)];
          (check.status == CheckStatus::fail ? marks.first : marks.second) += 1;
        }
      }
      if (!closest || marks < closest_marks || (marks == closest_marks && ranks_before(stage, *closest))) {
        closest_marks = marks;
        closest = stage;
      }
      if (stage.verdict != CheckStatus::fail) working.push_back(std::move(stage));
    }
  }
  std::stable_sort(working.begin(), working.end(), ranks_before);
  if (static_cast<int>(working.size()) > count) working.resize(static_cast<std::size_t>(count));
  search.best = std::move(working);
  const bool one_passes = !search.best.empty() && search.best.front().verdict == CheckStatus::pass;
  if (!one_passes && search.candidates > 0) {
    std::string everywhere;
    for (const auto& [id, stages] : stopping) {
      if (stages == search.candidates) everywhere += (everywhere.empty() ? "" : ", ") + std::string(id);
    }
    std::string said;
    if (closest) {
      for (const CheckStatus wanted : {CheckStatus::fail, CheckStatus::warn}) {
        for (const CheckResult& check : closest->checks) {
          if (said.empty() && check.status == wanted) {
            said = std::string(check_status_name(wanted)) + "s " + std::string(check_id_name(check.id)) + " with " +
                   parts_named(closest->parts) + ": " + check.summary;
          }
        }
      }
    }
    search.why_none = "no stage of the " + std::to_string(search.candidates) + " tried passes every check" +
                      (everywhere.empty() ? std::string() : "; every one fails or warns on " + everywhere) +
                      (said.empty() ? std::string() : ". The closest " + said);
  }
  return search;
}

}  // namespace qn
