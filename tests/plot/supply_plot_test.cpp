// The picture of the supply: its series and ranges checked as data, and each
// format read back by a real reader.
#include "plot/supply_plot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "design/calculations.h"
#include "support/temporary_directory.h"

namespace qn {
namespace {

DesignModel twelve_volt_model() {
  DesignRecord record;
  record.output_voltage = 12;
  record.load_current = 0.5f;
  choose_fixed_positive_parts(record);
  return model_design(DesignKind::positive, record, {});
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

TEST(SupplyPlot, ThePngIsAPictureLibpngReads) {
  const std::string bytes = render_plot(supply_plot(twelve_volt_model(), CheckStatus::pass, "12 V"), PlotFormat::png);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()), 0) << image.message;
  EXPECT_EQ(image.width, 960u);
  EXPECT_EQ(image.height, 640u);
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0) << image.message;
  // Drawn on white, with lines of the operating points' colours somewhere.
  EXPECT_EQ(pixels[0], 255);
  bool red_line = false;
  for (std::size_t i = 0; i + 2 < pixels.size(); i += 3) {
    red_line = red_line || (pixels[i] > 0x90 && pixels[i + 1] < 0x30 && pixels[i + 2] < 0x30);
  }
  EXPECT_TRUE(red_line);
}

TEST(SupplyPlot, TheSvgIsWellFormedXml) {
  const std::string bytes = render_plot(supply_plot(twelve_volt_model(), CheckStatus::warn, "12 V"), PlotFormat::svg);
  EXPECT_NE(bytes.find("<svg"), std::string::npos);
  const testing::TemporaryDirectory scratch;
  const std::filesystem::path file = scratch.path() / "plot.svg";
  std::ofstream(file, std::ios::binary) << bytes;
  // Python's XML parser, a reader that owes nothing to cairo.
  const std::string command = "python3 -c 'import sys, xml.etree.ElementTree as t; r = t.parse(sys.argv[1]).getroot(); "
                              "sys.exit(0 if r.tag.endswith(\"svg\") and r.get(\"width\") else 1)' '" +
                              file.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace qn
