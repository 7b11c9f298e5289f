/*
 * Turns a solved supply design into the lines and axis ranges of a picture, without drawing
 * anything. supply_plot lays each feasible operating point's wave end to end over two mains
 * cycles, noting the extremes as it goes, and then pads them into axes. add_simulated works on the
 * result: it thins each simulator curve through decimated and widens the axes where a value falls
 * outside, so it must come after supply_plot. plot_ticks shares none of this state.
 */
#include "plot/supply_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "design/rectifier_solver.h"

namespace qn {
namespace {

constexpr int half_periods = 4;  // two mains cycles

struct PointStyle {
  PointName point;
  const char* words;
  Rgb colour;
};

// Each operating point in a colour of the program's own palette.
constexpr PointStyle point_styles[] = {
    {PointName::low_full, "low mains, full load", standard_palette[4]},
    {PointName::nominal_full, "nominal mains, full load", standard_palette[2]},
    {PointName::high_full, "high mains, full load", standard_palette[1]},
    {PointName::high_none, "high mains, no load", standard_palette[8]},
};

// An empty or reversed range first becomes one unit wide, so that an axis has a span: 12 to 12
// with a share of 0.05 gives 11.95 to 13.05.
PlotRange padded(PlotRange range, double share) {
  if (range.high <= range.low) range.high = range.low + 1;
  const double pad = (range.high - range.low) * share;
  return {range.low - pad, range.high + pad};
}

}  // namespace

// From 0 to 23 with 5 wanted, the rough step is 4.6 and the decade 1; a step of 5 is nearest by
// ratio, so the ticks are 0, 5, 10, 15 and 20.
std::vector<double> plot_ticks(PlotRange range, int wanted) {
  std::vector<double> ticks;
  const double span = range.high - range.low;
  // The negated test also turns away a span that is not a number.
  if (!(span > 0) || wanted < 1) return ticks;
  const double rough = span / wanted;
  const double decade = std::pow(10.0, std::floor(std::log10(rough)));
  // The round step nearest the rough one, on a log scale.
  double step = decade;
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (std::fabs(std::log(factor * decade / rough)) < std::fabs(std::log(step / rough))) step = factor * decade;
  }
  // Starts at the first multiple of the step inside the range; the small allowance keeps a tick on
  // the upper edge that repeated addition has pushed just past it.
  for (double tick = std::ceil(range.low / step) * step; tick <= range.high + step * 1e-9; tick += step) {
    ticks.push_back(std::fabs(tick) < step * 1e-9 ? 0.0 : tick);
  }
  return ticks;
}

SupplyPlot supply_plot(const DesignModel& model, CheckStatus verdict, const std::string& design_words) {
  SupplyPlot plot;
  plot.title = design_words + ": " + std::string(check_status_name(verdict));
  // Half a cycle is 500 / hertz milliseconds: 10 at 50 Hz, so the time axis then runs to 40.
  const double half_ms = 500.0 / model.supply.conditions.mains_hz;
  plot.time_ms = {0, half_periods * half_ms};
  double lowest_v = std::min(model.vneed, model.vout);
  double highest_v = model.vout;
  double most_a = 0;
  // With a need of 15 V and an output of 12 V this is 3 V: a reservoir at 20 V leaves the output
  // at 12, one at 14 V pulls it down to 11.
  const double below_need = model.vneed - model.vout;  // what the regulator needs across it
  for (const PointStyle& style : point_styles) {
    const OperatingPoint& point = model.supply.point(style.point);
    if (!point.figures.feasible) continue;
    const std::vector<WaveSample> wave = rectifier_waveform(point.circuit, point.figures.start_v);
    PlotSeries reservoir{std::string("reservoir, ") + style.words, {}, style.colour, false, false};
    PlotSeries output{std::string("output, ") + style.words, {}, style.colour, true, false};
    PlotSeries current{std::string("secondary, ") + style.words, {}, style.colour, false, true};
    for (int half = 0; half < half_periods; ++half) {
      // The winding's current turns round every half cycle; the bridge does not.
      const double sign = half % 2 == 0 ? 1 : -1;
      for (const WaveSample& sample : wave) {
        // The one wave is laid down four times: at 50 Hz a sample at 0.002 s lands at 2, 12, 22
        // and 32 ms.
        const double t = half * half_ms + sample.time_s * 1000;
        reservoir.points.emplace_back(t, sample.reservoir_v);
        // The output holds while the input is above the need, and follows it down below.
        output.points.emplace_back(t, std::min(model.vout, sample.reservoir_v - below_need));
        current.points.emplace_back(t, sign * sample.current_a);
        lowest_v = std::min(lowest_v, sample.reservoir_v - below_need);
        highest_v = std::max(highest_v, sample.reservoir_v);
        most_a = std::max(most_a, sample.current_a);
      }
    }
    plot.series.push_back(std::move(reservoir));
    if (style.point != PointName::high_none) plot.series.push_back(std::move(output));
    plot.series.push_back(std::move(current));
  }
  plot.series.push_back(PlotSeries{"input the stage needs",
                                   {{plot.time_ms.low, model.vneed}, {plot.time_ms.high, model.vneed}},
                                   standard_palette[0],
                                   true,
                                   false});
  // Zero is the floor before padding, not after: -2 to 20 becomes 0 to 20 and then -1 to 21.
  plot.volts = padded({std::max(0.0, lowest_v), highest_v}, 0.05);
  plot.amperes = padded({-most_a, most_a}, 0.05);
  return plot;
}

std::vector<std::pair<double, double>> decimated(const std::vector<std::pair<double, double>>& points,
                                                 std::size_t most) {
  // Four is the two end points and one pair between them; with less, the subtraction below would
  // wrap round or leave no stretch at all.
  most = std::max<std::size_t>(most, 4);
  if (points.size() <= most) return points;
  const std::size_t stretches = (most - 2) / 2;
  const double first_t = points.front().first;
  const double span = points.back().first - first_t;
  std::vector<std::pair<double, double>> kept;
  kept.reserve(most);
  kept.push_back(points.front());
  std::size_t i = 1;
  const std::size_t last = points.size() - 1;
  for (std::size_t stretch = 0; stretch < stretches && i < last; ++stretch) {
    const double end_t = first_t + span * static_cast<double>(stretch + 1) / static_cast<double>(stretches);
    std::size_t lowest = i;
    std::size_t highest = i;
    std::size_t next = i;
    // The last stretch takes whatever remains, so rounding in end_t loses no point. The final
    // point is held back for the push after the loop.
    for (; next < last && (points[next].first < end_t || stretch + 1 == stretches); ++next) {
      if (points[next].second < points[lowest].second) lowest = next;
      if (points[next].second > points[highest].second) highest = next;
    }
    if (next == i) continue;  // no point in this stretch
    // The earlier of the two goes first, whichever it is, so the points stay in time order; a flat
    // stretch gives just one.
    kept.push_back(points[std::min(lowest, highest)]);
    if (lowest != highest) kept.push_back(points[std::max(lowest, highest)]);
    i = next;
  }
  kept.push_back(points.back());
  return kept;
}

void add_simulated(SupplyPlot& plot, const SimulatedCurves& curves) {
  const struct {
    const char* name;
    const std::vector<std::pair<double, double>>* points;
    bool lower_panel;
  } lines[] = {
      {"reservoir, ngspice, low mains", &curves.reservoir_v, false},
      {"output, ngspice, low mains", &curves.output_v, false},
      {"secondary, ngspice, low mains", &curves.secondary_a, true},
  };
  for (const auto& line : lines) {
    if (line.points->empty()) continue;
    PlotSeries series{line.name,           decimated(*line.points, most_simulated_points),
                      standard_palette[0], false,
                      line.lower_panel,    true,
                      simulated_legend};
    // An axis that does not reach a simulated value is widened past it as far as the solver's are padded.
    PlotRange& range = series.lower_panel ? plot.amperes : plot.volts;
    // The pad is worked out afresh for each point from the range as it then stands. On an axis of
    // 0 to 20 a value of 21 moves the top to 22, and a later 21.5 changes nothing. Thinning
    // beforehand does not hide a peak, as decimated keeps the extremes.
    for (const auto& [t, value] : series.points) {
      const double pad = (range.high - range.low) * 0.05;
      if (value < range.low) range.low = value - pad;
      if (value > range.high) range.high = value + pad;
    }
    plot.series.push_back(std::move(series));
  }
}

}  // namespace qn
