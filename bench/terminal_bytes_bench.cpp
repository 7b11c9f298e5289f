// Bytes the terminal update writer sends, as counters:
//  - typed_char_bytes: one character typed into the main menu's entry (goal: at most 16);
//  - menu_ratio: the whole main menu drawn over a blank screen, against the
//    bytes of its characters plus one colour change per run of equal colours
//    (goal: at most 1.3).
// Both at 16 colours and at 24-bit colour.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "host/terminal/pen_codes.h"
#include "host/terminal/update_writer.h"
#include "screen/cp437.h"
#include "screen/program_end.h"
#include "screen/screen.h"
#include "shell/menu_screens.h"

namespace {

using namespace qn;

// Shows every screen through an update writer and counts the bytes of each update.
class CountingHost : public Host {
 public:
  CountingHost(ColourDepth depth, std::vector<Key> keys) : writer_(depth), keys_(std::move(keys)) {
    writer_.update(TerminalFrame{}, CursorView{});  // the blank screen the menu is drawn over
  }
  void show(const Screen& screen) override {
    const EntryCursor& entry = screen.entry_cursor();
    CursorView cursor{entry.waiting, entry.insert, entry.row, entry.column, std::nullopt};
    if (entry.waiting)
      cursor.echo_pen = pen_for_attribute(Screen::attribute_for(screen.foreground(), screen.background()));
    frames.push_back(text_mode_frame(screen));
    updates.push_back(writer_.update(frames.back(), cursor));
  }
  Key read_key() override {
    if (next_ >= keys_.size()) throw ProgramEnd{exit_status::keys_ran_out};
    return keys_[next_++];
  }
  void discard_type_ahead() override {}
  void sound_bell() override {}
  void entry_waiting(const Screen&) override {}

  std::vector<TerminalFrame> frames;
  std::vector<std::string> updates;

 private:
  UpdateWriter writer_;
  std::vector<Key> keys_;
  std::size_t next_ = 0;
};

// The characters of a frame and one pen change per run of equal pens.
double menu_budget(const TerminalFrame& frame, ColourDepth depth) {
  std::size_t bytes = 0;
  std::optional<Pen> pen;
  for (int row = 1; row <= frame.rows; ++row) {
    for (int column = 1; column <= TerminalFrame::columns; ++column) {
      const TerminalCell& cell = frame.at(row, column);
      std::string glyph;
      append_utf8(glyph, cell.glyph);
      bytes += glyph.size() + pen_change(pen, cell.pen, depth).size();
      pen = cell.pen;
    }
  }
  return static_cast<double>(bytes);
}

void BM_main_menu_bytes(benchmark::State& state) {
  const auto depth = state.range(0) == 24 ? ColourDepth::truecolour : ColourDepth::ansi16;
  double menu_bytes = 0, budget = 0, typed = 0;
  for (auto _ : state) {
    CountingHost host(depth, {Key::character('1'), keys::enter});
    Screen screen(host);
    std::string selection;
    show_main_menu(screen, selection);
    benchmark::DoNotOptimize(selection);
    // updates[0]: the menu as its entry first waits; updates[1]: after the typed 1.
    if (host.updates.size() < 2) {
      state.SkipWithError("the menu showed fewer than two updates");
      return;
    }
    menu_bytes = static_cast<double>(host.updates[0].size());
    budget = menu_budget(host.frames[0], depth);
    typed = static_cast<double>(host.updates[1].size());
  }
  state.counters["menu_bytes"] = menu_bytes;
  state.counters["menu_budget_bytes"] = budget;
  state.counters["menu_ratio"] = menu_bytes / budget;
  state.counters["typed_char_bytes"] = typed;
}
BENCHMARK(BM_main_menu_bytes)->Arg(16)->Arg(24)->ArgName("colour_bits");

}  // namespace
