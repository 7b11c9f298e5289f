/*
 * Turns the text of a sweep list into single-precision values, in the order written and with
 * repeats kept. It splits at commas, then splits each item at colons: one number is a value, three
 * are a range. The first bad item refuses the whole list, and the limit on values is applied as
 * the list grows.
 */
#include "commands/sweep_lists.h"

#include <cmath>
#include <optional>

#include "commands/command_arguments.h"
#include "commands/command_status.h"
#include "commands/quoted_value.h"
#include "design/nearest_single.h"
#include "design/shortest_decimal.h"

namespace qn {
namespace {

// The part of a step that rounding may leave between the last step and TO.
constexpr double step_tolerance = 1e-6;

std::string most_values() { return std::to_string(sweep_most_designs); }

}  // namespace

Expected<std::vector<float>> parse_sweep_list(std::string_view option, std::string_view text) {
  const auto refuse = [](std::string message) { return Failure{exit_status::usage, std::move(message)}; };
  const std::string named = std::string(option) + " " + quoted_value(text);
  const std::string refused = named +
                              " is not accepted: give a number, a comma list (5,9,12) or a range FROM:TO:STEP "
                              "(0.1:5:0.1)";
  std::vector<float> values;
  // Rounds before testing, so a double too large for a float is caught here. The callers word the
  // refusal.
  const auto add = [&](double value) -> bool {
    const float single = nearest_single(value);
    if (!std::isfinite(single)) return false;
    values.push_back(single);
    return true;
  };
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::string_view item =
        text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    std::vector<double> parts;
    std::size_t from = 0;
    for (;;) {
      const std::size_t colon = item.find(':', from);
      const auto number = parse_plain_number(
          item.substr(from, colon == std::string_view::npos ? std::string_view::npos : colon - from));
      if (!number) return refuse(refused);
      parts.push_back(*number);
      if (colon == std::string_view::npos) break;
      from = colon + 1;
    }
    // One part is a value and three are a range; two, or more than three, are refused.
    if (parts.size() == 1) {
      if (!add(parts[0]))
        return refuse(named + " is not accepted: " + std::string(item) + " is beyond single precision");
    } else if (parts.size() == 3) {
      const double low = parts[0], high = parts[1], step = parts[2];
      if (step == 0) return refuse(named + " is not accepted: the step of a range cannot be 0");
      // Works for falling ranges too: 5:1:-1 gives -4 / -1 = 4 steps. A negative result means the
      // step points away from TO, as in 5:1:1, while FROM equal to TO gives 0 steps and one value.
      const double steps = (high - low) / step;
      if (steps < -step_tolerance) {
        return refuse(named + " is not accepted: a step of " + shortest_decimal(nearest_single(step)) +
                      " never gets from " + shortest_decimal(nearest_single(low)) + " to " +
                      shortest_decimal(nearest_single(high)) + "; give a step of the other sign");
      }
      // Counted before any value is made: a range of a billion values is refused, not built.
      const double whole = std::floor(steps + step_tolerance);
      // Also keeps the cast below within range, as an infinite or huge count stops here. Values
      // from earlier items count towards the limit.
      if (!std::isfinite(whole) ||
          whole + 1 + static_cast<double>(values.size()) > static_cast<double>(sweep_most_designs)) {
        return refuse(named + " gives more than " + most_values() + " values; a sweep makes at most " + most_values() +
                      " designs");
      }
      // One more value than steps: 0.1:5:0.1 has 49 steps and gives 50 values. A range that misses
      // TO stops short of it, so 1:2:0.3 gives 1, 1.3, 1.6 and 1.9.
      const auto count = static_cast<long long>(whole) + 1;
      for (long long i = 0; i < count; ++i) {
        // Multiplied from FROM each time, not added up, so rounding errors do not pile up along a
        // long range.
        double value = low + static_cast<double>(i) * step;
        // The last step lands on TO itself, not a rounding away from it.
        if (i == count - 1 && std::fabs(value - high) <= std::fabs(step) * step_tolerance) value = high;
        if (!add(value)) return refuse(named + " is not accepted: it reaches beyond single precision");
      }
    } else {
      return refuse(refused);
    }
    // Catches lists of single values, which the count made for ranges does not cover.
    if (values.size() > sweep_most_designs) {
      return refuse(named + " gives more than " + most_values() + " values; a sweep makes at most " + most_values() +
                    " designs");
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return values;
}

}  // namespace qn
