// The picture of the supply: its series and ranges checked as data, and each
// format read back by a real reader.
#include "plot/supply_plot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "design/calculations.h"
#include "support/svg_reader.h"
#include "support/temporary_directory.h"

namespace qn {
namespace {

DesignModel twelve_volt_model() {
  DesignRecord record;
  record.output_voltage = 12;
  record.load_current = 0.5f;
  choose_fixed_positive_parts(record);
  return model_design(record, {});
}

const PlotSeries* named(const SupplyPlot& plot, const std::string& name) {
  for (const PlotSeries& series : plot.series) {
    if (series.name == name) return &series;
  }
  return nullptr;
}

TEST(SupplyPlot, ShowsEveryOperatingPointOverTwoCycles) {
  const DesignModel model = twelve_volt_model();
  const SupplyPlot plot = supply_plot(model, CheckStatus::pass, "12 V 0.5 A fixed positive");
  EXPECT_EQ(plot.title, "12 V 0.5 A fixed positive: pass");
  EXPECT_EQ(plot.time_ms.low, 0);
  EXPECT_DOUBLE_EQ(plot.time_ms.high, 40);
  // Four reservoirs, the output at the three loaded points, four currents, and the need.
  EXPECT_EQ(plot.series.size(), 12u);
  const struct {
    const char* words;
    PointName point;
  } points[] = {{"low mains, full load", PointName::low_full},
                {"nominal mains, full load", PointName::nominal_full},
                {"high mains, full load", PointName::high_full},
                {"high mains, no load", PointName::high_none}};
  for (const auto& [words, point] : points) {
    SCOPED_TRACE(words);
    const PlotSeries* reservoir = named(plot, std::string("reservoir, ") + words);
    const PlotSeries* current = named(plot, std::string("secondary, ") + words);
    ASSERT_TRUE(reservoir && current);
    double lowest = 1e9, highest = -1e9, most = 0, least = 0;
    for (const auto& [t, v] : reservoir->points) {
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
      EXPECT_GE(t, plot.time_ms.low);
      EXPECT_LE(t, plot.time_ms.high + 1e-9);
      EXPECT_GE(v, plot.volts.low);
      EXPECT_LE(v, plot.volts.high);
    }
    const RectifierPoint& figures = model.supply.point(point).figures;
    EXPECT_NEAR(lowest, figures.trough_v, 0.01);
    EXPECT_NEAR(highest, figures.peak_v, 0.01);
    for (const auto& [t, a] : current->points) {
      most = std::max(most, a);
      least = std::min(least, a);
      EXPECT_TRUE(current->lower_panel);
    }
    // The winding's current flows both ways, the bridge's pulse each half cycle.
    EXPECT_NEAR(most, *figures.diode_peak_a, 0.02 * *figures.diode_peak_a);
    EXPECT_NEAR(least, -most, 1e-9);
  }
  const PlotSeries* need = named(plot, "input the stage needs");
  ASSERT_TRUE(need);
  EXPECT_TRUE(need->dashed);
  EXPECT_EQ(need->points.front().second, model.vneed);
  // The stage regulates at every point: the output lines are flat at 12 V.
  for (const char* words : {"output, low mains, full load", "output, high mains, full load"}) {
    const PlotSeries* output = named(plot, words);
    ASSERT_TRUE(output) << words;
    for (const auto& [t, v] : output->points) EXPECT_DOUBLE_EQ(v, 12) << words << " at " << t;
  }
}

// A narrow pulse over many points: thinned, it keeps its peak and its ends.
TEST(SupplyPlot, DecimationKeepsPeaksEndsAndOrder) {
  std::vector<std::pair<double, double>> pulse;
  for (int i = 0; i <= 5000; ++i) {
    const double t = i * 0.008;  // 0 to 40 ms
    pulse.emplace_back(t, std::fabs(t - 5.0021) < 0.02 ? 1.7 : (i % 2 ? 0.01 : -0.01));
  }
  for (const std::size_t most : {std::size_t{4}, std::size_t{9}, std::size_t{800}}) {
    SCOPED_TRACE(most);
    const auto kept = decimated(pulse, most);
    EXPECT_LE(kept.size(), most);
    EXPECT_GE(kept.size(), most - 1);
    EXPECT_EQ(kept.front(), pulse.front());
    EXPECT_EQ(kept.back(), pulse.back());
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [](const auto& point) { return point.second == 1.7; }));
  }
  // Few enough points are kept as they are.
  const std::vector<std::pair<double, double>> few(pulse.begin(), pulse.begin() + 800);
  EXPECT_EQ(decimated(few, 800), few);
}

// ngspice's curves stand over the low mains lines, in a style of their own
// under one legend entry, the axes widened to hold them.
TEST(SupplyPlot, SimulatedCurvesComeThinnedWithOneLegendEntry) {
  const DesignModel model = twelve_volt_model();
  const SupplyPlot solved = supply_plot(model, CheckStatus::pass, "12 V");
  EXPECT_TRUE(
      std::none_of(solved.series.begin(), solved.series.end(), [](const PlotSeries& s) { return s.simulated; }));
  SupplyPlot plot = solved;
  SimulatedCurves curves;
  for (int i = 0; i <= 2000; ++i) {
    const double t = i * 0.02;
    curves.reservoir_v.emplace_back(t, 15 + std::sin(t));
    curves.output_v.emplace_back(t, 12);
    curves.secondary_a.emplace_back(t, i == 250 ? plot.amperes.high + 1 : 0);  // one pulse past the axis
  }
  add_simulated(plot, curves);
  ASSERT_EQ(plot.series.size(), solved.series.size() + 3);
  for (const char* words :
       {"reservoir, ngspice, low mains", "output, ngspice, low mains", "secondary, ngspice, low mains"}) {
    SCOPED_TRACE(words);
    const PlotSeries* series = named(plot, words);
    ASSERT_TRUE(series);
    EXPECT_TRUE(series->simulated);
    EXPECT_EQ(series->legend, "ngspice, low mains");
    EXPECT_LE(series->points.size(), most_simulated_points);
    EXPECT_EQ(series->points.front().first, 0);
    EXPECT_EQ(series->points.back().first, 40);
    EXPECT_EQ(series->lower_panel, std::string(words).starts_with("secondary"));
  }
  EXPECT_GT(plot.amperes.high, solved.amperes.high + 1);
  EXPECT_EQ(plot.amperes.low, solved.amperes.low);
  EXPECT_EQ(plot.volts.low, solved.volts.low);
  EXPECT_EQ(plot.time_ms.high, solved.time_ms.high);
}

TEST(SupplyPlot, TicksAreRoundSteps) {
  struct Case {
    PlotRange range;
    int wanted;
    std::vector<double> ticks;
  };
  const Case cases[] = {
      {{0, 40}, 8, {0, 5, 10, 15, 20, 25, 30, 35, 40}},
      {{14.2, 27.3}, 6, {16, 18, 20, 22, 24, 26}},
      {{-1.8, 1.8}, 6, {-1.5, -1, -0.5, 0, 0.5, 1, 1.5}},
      {{3, 3}, 6, {}},
  };
  for (const Case& c : cases) {
    const std::vector<double> ticks = plot_ticks(c.range, c.wanted);
    ASSERT_EQ(ticks.size(), c.ticks.size()) << c.range.low << " to " << c.range.high;
    for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.ticks[i], 1e-12);
  }
}

// The solver's plot with ngspice's curves over it, as after --simulate.
SupplyPlot plot_with_simulation(CheckStatus verdict) {
  const DesignModel model = twelve_volt_model();
  SupplyPlot plot = supply_plot(model, verdict, "12 V");
  const PlotSeries* reservoir = named(plot, "reservoir, low mains, full load");
  const PlotSeries* current = named(plot, "secondary, low mains, full load");
  SimulatedCurves curves;
  for (const auto& [t, v] : reservoir->points) curves.reservoir_v.emplace_back(t, v - 0.2);
  for (const auto& [t, a] : current->points) curves.secondary_a.emplace_back(t, a * 0.9);
  curves.output_v = {{0, 12}, {40, 12}};
  add_simulated(plot, curves);
  return plot;
}

// The pixels of a PNG as libpng reads them, RGB, and its size.
struct ReadPicture {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  std::vector<png_byte> pixels;
};
ReadPicture read_png(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ReadPicture picture;
  EXPECT_NE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()), 0) << image.message;
  picture.width = image.width;
  picture.height = image.height;
  image.format = PNG_FORMAT_RGB;
  picture.pixels.resize(PNG_IMAGE_SIZE(image));
  EXPECT_NE(png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr), 0) << image.message;
  return picture;
}

// Black pixels within the two panels, left of the legend.
std::size_t black_in_panels(const ReadPicture& picture) {
  std::size_t black = 0;
  for (std::size_t i = 0; i + 2 < picture.pixels.size(); i += 3) {
    const std::size_t x = (i / 3) % picture.width;
    const std::size_t y = (i / 3) / picture.width;
    const png_byte* p = &picture.pixels[i];
    if (x > 75 && x < 675 && y > 55 && y < 590 && p[0] < 0x20 && p[1] < 0x20 && p[2] < 0x20) ++black;
  }
  return black;
}

TEST(SupplyPlot, ThePngIsAPictureLibpngReads) {
  const ReadPicture picture = read_png(render_plot(plot_with_simulation(CheckStatus::pass), PlotFormat::png));
  EXPECT_EQ(picture.width, 960u);
  EXPECT_EQ(picture.height, 640u);
  ASSERT_EQ(picture.pixels.size(), 960u * 640u * 3u);
  // Drawn on white, with lines of the operating points' colours somewhere.
  EXPECT_EQ(picture.pixels[0], 255);
  bool red_line = false;
  for (std::size_t i = 0; i + 2 < picture.pixels.size(); i += 3) {
    red_line = red_line || (picture.pixels[i] > 0x90 && picture.pixels[i + 1] < 0x30 && picture.pixels[i + 2] < 0x30);
  }
  EXPECT_TRUE(red_line);
  // The simulated curves are black dots over the lines, beyond the black of the dashed need.
  const ReadPicture solved =
      read_png(render_plot(supply_plot(twelve_volt_model(), CheckStatus::pass, "12 V"), PlotFormat::png));
  EXPECT_GT(black_in_panels(picture), black_in_panels(solved) + 500);
}

TEST(SupplyPlot, TheSvgIsWellFormedXml) {
  const std::string bytes = render_plot(plot_with_simulation(CheckStatus::warn), PlotFormat::svg);
  EXPECT_NE(bytes.find("<svg"), std::string::npos);
  EXPECT_TRUE(testing::xml_reader_takes_svg_text(bytes));
}

}  // namespace
}  // namespace qn
