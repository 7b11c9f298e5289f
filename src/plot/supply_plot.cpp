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

PlotRange padded(PlotRange range, double share) {
  if (range.high <= range.low) range.high = range.low + 1;
  const double pad = (range.high - range.low) * share;
  return {range.low - pad, range.high + pad};
}

}  // namespace

std::vector<double> plot_ticks(PlotRange range, int wanted) {
  std::vector<double> ticks;
  const double span = range.high - range.low;
  if (!(span > 0) || wanted < 1) return ticks;
  const double rough = span / wanted;
  const double decade = std::pow(10.0, std::floor(std::log10(rough)));
  // The round step nearest the rough one, on a log scale.
  double step = decade;
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (std::fabs(std::log(factor * decade / rough)) < std::fabs(std::log(step / rough))) step = factor * decade;
  }
  for (double tick = std::ceil(range.low / step) * step; tick <= range.high + step * 1e-9; tick += step) {
    ticks.push_back(std::fabs(tick) < step * 1e-9 ? 0.0 : tick);
  }
  return ticks;
}

SupplyPlot supply_plot(const DesignModel& model, CheckStatus verdict, const std::string& design_words) {
  SupplyPlot plot;
  plot.title = design_words + ": " + std::string(check_status_name(verdict));
  const double half_ms = 500.0 / model.supply.conditions.mains_hz;
  plot.time_ms = {0, half_periods * half_ms};
  double lowest_v = std::min(model.vneed, model.vout);
  double highest_v = model.vout;
  double most_a = 0;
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
  plot.volts = padded({std::max(0.0, lowest_v), highest_v}, 0.05);
  plot.amperes = padded({-most_a, most_a}, 0.05);
  return plot;
}

void add_measured(SupplyPlot& plot, std::vector<PlotSeries> measured) {
  for (PlotSeries& series : measured) {
    for (const auto& [t, value] : series.points) {
      PlotRange& range = series.lower_panel ? plot.amperes : plot.volts;
      range.low = std::min(range.low, value);
      range.high = std::max(range.high, value);
    }
    plot.series.push_back(std::move(series));
  }
}

}  // namespace qn
