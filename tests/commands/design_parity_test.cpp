// The design command makes exactly the design the interactive program makes:
// for every band of both fixed selection tables (inside it and at its top)
// and a grid of adjustable designs, the same record, and the parts list rows
// it reports are the rows the result screen shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "commands/design_run.h"
#include "present/parts_list_rows.h"
#include "screen/cp437.h"
#include "shell/run_program.h"
#include "support/fake_host.h"
#include "support/temporary_directory.h"

namespace qn {
namespace {

struct Design {
  DesignKind kind;
  float vout;
  float iload;
};

std::string typed(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

std::string cells(const Screen& screen, int row, int from, int to) {
  std::string codes;
  // A cell never written in graphics mode holds code 0 and shows nothing.
  for (int column = from; column <= to; ++column) {
    const std::uint8_t code = screen.code_at(row, column);
    codes += code == 0 ? ' ' : static_cast<char>(code);
  }
  const auto first = codes.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return codes.substr(first, codes.find_last_not_of(' ') - first + 1);
}

struct Interactive {
  DesignRecord record;
  std::vector<PartsListRow> rows;
  bool reached_parts_list = false;
};

// The design typed at the interactive program, as the record and screen stand at the parts list's wait.
Interactive run_interactively(const Design& design, const std::filesystem::path& drive_c) {
  const char* selection = design.kind == DesignKind::positive ? "1" : design.kind == DesignKind::negative ? "2" : "3";
  testing::FakeHost host("{Enter}" + std::string(selection) + "{Enter}" + typed(design.vout) + "{Enter}" +
                         typed(design.iload) + "{Enter}");
  Screen screen(host);
  DesignRecord record;
  DesignContext context{screen, record, drive_c};
  Interactive seen;
  host.on_entry = [&](const Screen& waiting) {
    if (waiting.mode() != ScreenMode::graphics) return;
    seen.record = record;
    seen.reached_parts_list = true;
    const int first_row = design.kind == DesignKind::adjustable ? 17 : 19;
    for (int row = first_row; row <= 28; ++row) {
      std::string label = cells(waiting, row, 3, 9);
      if (label.empty()) continue;
      // The schematic labels some parts further right on the same rows.
      seen.rows.push_back({label, cells(waiting, row, 10, 32)});
    }
  };
  try {
    run_program(context);
  } catch (const ProgramEnd&) {
  }
  return seen;
}

std::vector<Design> designs() {
  std::vector<Design> all;
  // Each voltage's band tops, ascending; the last band runs above the last top.
  const struct {
    DesignKind kind;
    float vout;
    std::vector<float> tops;
    float most;
  } fixed[] = {
      {DesignKind::positive, 5, {0.1f, 1, 2, 3, 5}, 11},
      {DesignKind::positive, 9, {1}, 11},
      {DesignKind::positive, 12, {0.1f, 1, 2, 3, 5}, 11},
      {DesignKind::positive, 15, {0.1f, 1, 2, 5}, 11},
      {DesignKind::positive, 24, {1, 2}, 11},
      {DesignKind::negative, -5, {0.1f, 1}, 16},
      {DesignKind::negative, -9, {1}, 16},
      {DesignKind::negative, -12, {0.1f, 1}, 16},
      {DesignKind::negative, -15, {0.1f, 1}, 16},
      {DesignKind::negative, -24, {1}, 16},
  };
  for (const auto& row : fixed) {
    float below = 0;
    for (const float top : row.tops) {
      all.push_back({row.kind, row.vout, (below + top) / 2});
      all.push_back({row.kind, row.vout, top});
      below = top;
    }
    all.push_back({row.kind, row.vout, (below + row.most) / 2});
    all.push_back({row.kind, row.vout, row.most});
  }
  for (const float vout : {1.2f, 1.25f, 2.5f, 5.0f, 9.0f, 12.5f, 24.0f, 37.0f}) {
    for (const float iload : {1e-7f, 0.1f, 0.5f, 1.5f, 2.0f, 11.0f})
      all.push_back({DesignKind::adjustable, vout, iload});
  }
  return all;
}

TEST(DesignParity, TheCommandMakesTheInteractiveDesign) {
  testing::TemporaryDirectory drive;
  std::filesystem::copy_file(QN_TABLE_FILE, drive.directory() / "POTARRAY.DAT");
  for (const Design& design : designs()) {
    SCOPED_TRACE(std::string(design_kind_name(design.kind)) + " " + typed(design.vout) + " V " + typed(design.iload) +
                 " A");
    const Interactive interactive = run_interactively(design, drive.path());
    ASSERT_TRUE(interactive.reached_parts_list);

    DesignRequest request;
    request.kind = design.kind;
    request.vout = design.vout;
    request.iload = design.iload;
    request.drive_c = drive.path();
    const Expected<DesignOutcome> run = run_design(request);
    ASSERT_TRUE(run) << run.failure().message;
    const DesignRecord& made = run->record;
    const DesignRecord& expected = interactive.record;
    EXPECT_EQ(made.output_voltage, expected.output_voltage);
    EXPECT_EQ(made.load_current, expected.load_current);
    EXPECT_EQ(made.input_range, expected.input_range);
    EXPECT_EQ(made.regulator_part, expected.regulator_part);
    EXPECT_EQ(made.diode_part, expected.diode_part);
    EXPECT_EQ(made.pass_transistor, expected.pass_transistor);
    EXPECT_EQ(made.transistor_part, expected.transistor_part);
    EXPECT_EQ(made.kind, expected.kind);
    EXPECT_EQ(made.input_voltage, expected.input_voltage);
    EXPECT_EQ(made.r2_exact, expected.r2_exact);
    EXPECT_EQ(made.r2_chosen, expected.r2_chosen);

    const auto rows = parts_list_rows(made);
    ASSERT_EQ(rows.size(), interactive.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(cp437_to_utf8(rows[i].label), cp437_to_utf8(interactive.rows[i].label));
      EXPECT_EQ(cp437_to_utf8(rows[i].value), cp437_to_utf8(interactive.rows[i].value));
    }
  }
}

}  // namespace
}  // namespace qn
