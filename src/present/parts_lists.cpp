#include <array>
#include <cstdio>
#include <span>
#include <string_view>

#include "present/parts_list_rows.h"
#include "screen/format_single.h"

#include "present/format_r2.h"
#include "present/presentation_stages.h"
#include "present/screen_texts.h"

namespace qn {

namespace {

// One text of a list line: a fixed text, a text or number of the record,
// the input range, the ohm glyph, the scaled R2 value with its unit, or the
// sense resistor's value.
struct Item {
  enum class Kind { none, literal, field, number, range, ohm, r2, sense };
  Kind kind = Kind::none;
  std::string_view literal{};
  std::string DesignRecord::*field = nullptr;
  float DesignRecord::*number = nullptr;
};

constexpr Item text(std::string_view literal) { return {Item::Kind::literal, literal}; }
constexpr Item field(std::string DesignRecord::*member) { return {Item::Kind::field, {}, member}; }
constexpr Item number(float DesignRecord::*member) { return {Item::Kind::number, {}, nullptr, member}; }
constexpr Item input_range{Item::Kind::range};
constexpr Item ohm{Item::Kind::ohm};
constexpr Item r2_value{Item::Kind::r2};
constexpr Item sense_value{Item::Kind::sense};

// The sense resistor as the list writes it, without a leading zero: ".6",
// "1.2", "10". The tables always give ".6".
std::string sense_text(double ohms) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", ohms);
  std::string text = buffer;
  if (text.starts_with("0.")) text.erase(0, 1);
  return text;
}

// Lines marked transistor are written only for a design with the pass transistor.
enum class Shown { always, transistor };

struct Line {
  int row;
  int column;
  std::array<Item, 2> items;
  Shown when = Shown::always;
};

using enum Shown;

// The fixed designs' list: the input range, IC1, C1, C2, D1, D2, Vout and Load,
// and R1 and Q1 with the pass transistor.
constexpr Line fixed_parts_list[] = {
    {1, 1, {text(entry_banner)}, always},
    {19, 3, {text("Input")}, always},
    {19, 10, {input_range}, always},
    {20, 3, {text("IC1")}, always},
    {20, 12, {field(&DesignRecord::regulator_part)}, always},
    {21, 3, {text("C1")}, always},
    {21, 12, {text(".1uf")}, always},
    {22, 3, {text("C2")}, always},
    {22, 12, {text(".1uf")}, always},
    {23, 3, {text("D1")}, always},
    {23, 12, {field(&DesignRecord::diode_part)}, always},
    {24, 3, {text("D2")}, always},
    {24, 12, {field(&DesignRecord::diode_part)}, always},
    {25, 3, {text("Vout")}, always},
    {25, 11, {number(&DesignRecord::output_voltage), text("vdc")}, always},
    {26, 3, {text("Load")}, always},
    {26, 11, {number(&DesignRecord::load_current), text("amps")}, always},
    {27, 3, {text("R1")}, transistor},
    {27, 12, {sense_value, ohm}, transistor},
    {28, 3, {text("Q1")}, transistor},
    {28, 12, {field(&DesignRecord::transistor_part)}, transistor},
};

// R1 and R2 are the regulator's programming resistors here, so the sense resistor is R3.
constexpr Line adjustable_parts_list[] = {
    {1, 1, {text(entry_banner)}, always},
    {17, 3, {text("Input")}, always},
    {17, 11, {number(&DesignRecord::input_voltage), text("vdc")}, always},
    {18, 3, {text("IC1")}, always},
    {18, 12, {field(&DesignRecord::regulator_part)}, always},
    {19, 3, {text("R1")}, always},
    {19, 12, {text("240 "), ohm}, always},
    {20, 3, {text("R2")}, always},
    {20, 11, {r2_value, ohm}, always},
    {21, 3, {text("C1")}, always},
    {21, 12, {text(".1uf")}, always},
    {22, 3, {text("C2")}, always},
    {22, 12, {text(".1uf")}, always},
    {23, 3, {text("D1")}, always},
    {23, 12, {field(&DesignRecord::diode_part)}, always},
    {24, 3, {text("D2")}, always},
    {24, 12, {field(&DesignRecord::diode_part)}, always},
    {25, 3, {text("Vout")}, always},
    {25, 11, {number(&DesignRecord::output_voltage), text("vdc")}, always},
    {26, 3, {text("Load")}, always},
    {26, 11, {number(&DesignRecord::load_current), text("amps")}, always},
    {27, 3, {text("R3")}, transistor},
    {27, 12, {sense_value, ohm}, transistor},
    {28, 3, {text("Q1")}, transistor},
    {28, 12, {field(&DesignRecord::transistor_part)}, transistor},
};

void write_item(Screen& screen, const DesignRecord& record, const Item& item, bool newline) {
  switch (item.kind) {
    case Item::Kind::none: return;
    case Item::Kind::literal: screen.print_text(item.literal, newline); return;
    case Item::Kind::field: screen.print_text(record.*item.field, newline); return;
    case Item::Kind::range: screen.print_text(input_range_text(record.input_range), newline); return;
    case Item::Kind::number:
      screen.print_number(record.*item.number);
      if (newline) screen.print_text("", true);
      return;
    case Item::Kind::ohm: screen.print_text(repeat_char(1, 234), newline); return;
    case Item::Kind::r2: {
      const R2Shown shown = format_r2(record.r2_chosen);
      screen.print_number(shown.value);
      screen.print_text(shown.unit, newline);
      return;
    }
    case Item::Kind::sense: screen.print_text(sense_text(record.sense_ohm), newline); return;
  }
}

// The text an item leaves in the cells, as write_item writes it.
std::string item_text(const DesignRecord& record, const Item& item) {
  switch (item.kind) {
    case Item::Kind::none: return {};
    case Item::Kind::literal: return std::string(item.literal);
    case Item::Kind::field: return record.*item.field;
    case Item::Kind::range: return input_range_text(record.input_range);
    case Item::Kind::number: return format_single(record.*item.number) + " ";
    case Item::Kind::ohm: return repeat_char(1, 234);
    case Item::Kind::r2: {
      const R2Shown shown = format_r2(record.r2_chosen);
      return format_single(shown.value) + " " + std::string(shown.unit);
    }
    case Item::Kind::sense: return sense_text(record.sense_ohm);
  }
  return {};
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<PartsListRow> rows_of(const DesignRecord& record, std::span<const Line> lines) {
  std::vector<PartsListRow> rows;
  int row_number = 0;
  for (const Line& line : lines) {
    if (line.row == 1) continue;  // the banner
    if (line.when == transistor && !record.pass_transistor) continue;
    std::string text;
    for (const Item& item : line.items) text += item_text(record, item);
    // A row is its label at column 3, then the value standing to its right.
    if (line.row != row_number) {
      rows.push_back({trimmed(text), {}});
      row_number = line.row;
    } else {
      rows.back().value = trimmed(text);
    }
  }
  return rows;
}

void print_parts_list(DesignContext& context, std::span<const Line> lines) {
  const DesignRecord& record = context.record;
  Screen& screen = context.screen;
  screen.set_foreground(14);
  for (const Line& line : lines) {
    if (line.when == transistor && !record.pass_transistor) continue;
    screen.set_cursor(line.row, line.column);
    // Only the last text of a line ends it.
    std::size_t last = 0;
    for (std::size_t i = 0; i < line.items.size(); ++i) {
      if (line.items[i].kind != Item::Kind::none) last = i;
    }
    for (std::size_t i = 0; i <= last; ++i) write_item(screen, record, line.items[i], i == last);
  }
  screen.set_cursor(30, 20);
  // Whatever is typed only ends the wait. The newline after Enter is on the
  // last row, so the picture above it moves up one text row and stays so.
  static_cast<void>(screen.line_input(return_to_menu_prompt));
}

}  // namespace

std::string input_range_text(const std::optional<InputRange>& range) {
  if (!range) return {};
  // The tables' ends are whole volts, which %g writes without a point.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g to %gvdc", static_cast<double>(range->low),
                static_cast<double>(range->high));
  return buffer;
}

std::vector<PartsListRow> parts_list_rows(const DesignRecord& record) {
  return record.kind == DesignKind::adjustable ? rows_of(record, adjustable_parts_list)
                                               : rows_of(record, fixed_parts_list);
}

void print_parts_list_fixed(DesignContext& context) { print_parts_list(context, fixed_parts_list); }

void print_parts_list_adjustable(DesignContext& context) { print_parts_list(context, adjustable_parts_list); }

}  // namespace qn
