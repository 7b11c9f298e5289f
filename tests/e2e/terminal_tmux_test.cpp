// The program as a person runs it: in an 80 x 30 tmux pane on a private
// server, driven with send-keys and read back with capture-pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/missing_component.h"
#include "support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  ::pclose(pipe);
  return out;
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool tmux_missing() { return std::system("tmux -V >/dev/null 2>&1") != 0; }

// A colour sent as 24-bit RGB, told apart from the 16 PC colours.
constexpr int direct(int rgb) { return 0x1000000 | rgb; }

// One cell of a captured pane: its character and the colours it shows, PC
// colour numbers or direct().
struct Shown {
  std::string glyph = " ";
  int foreground = 7;
  int background = 0;
};

// capture-pane -e -p: text with SGR sequences, 16-colour codes, or 24-bit
// ones where the program sent those.
std::vector<std::vector<Shown>> parse_capture(const std::string& text) {
  // ANSI colour order to PC colour order.
  static constexpr std::array<int, 8> pc_of_ansi = {0, 4, 2, 6, 1, 5, 3, 7};
  std::vector<std::vector<Shown>> rows(1);
  Shown pen;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\n') {
      rows.emplace_back();
      ++i;
      continue;
    }
    if (c == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < text.size() && (text[end] < 0x40 || text[end] > 0x7e)) ++end;
      if (end < text.size() && text[end] == 'm') {
        std::vector<int> params;
        int value = 0;
        for (std::size_t k = i + 2; k <= end; ++k) {
          if (text[k] >= '0' && text[k] <= '9')
            value = value * 10 + (text[k] - '0');
          else {
            params.push_back(value);
            value = 0;
          }
        }
        for (std::size_t k = 0; k < params.size(); ++k) {
          const int p = params[k];
          if ((p == 38 || p == 48) && k + 4 < params.size() && params[k + 1] == 2) {
            (p == 38 ? pen.foreground : pen.background) =
                direct((params[k + 2] << 16) | (params[k + 3] << 8) | params[k + 4]);
            k += 4;
          } else if (p == 0)
            pen = Shown{};
          else if (p >= 30 && p <= 37)
            pen.foreground = pc_of_ansi[static_cast<std::size_t>(p - 30)];
          else if (p >= 90 && p <= 97)
            pen.foreground = 8 + pc_of_ansi[static_cast<std::size_t>(p - 90)];
          else if (p == 39)
            pen.foreground = 7;
          else if (p >= 40 && p <= 47)
            pen.background = pc_of_ansi[static_cast<std::size_t>(p - 40)];
          else if (p >= 100 && p <= 107)
            pen.background = 8 + pc_of_ansi[static_cast<std::size_t>(p - 100)];
          else if (p == 49)
            pen.background = 0;
        }
      }
      i = end + 1;
      continue;
    }
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(c);
    if (lead >= 0xf0)
      length = 4;
    else if (lead >= 0xe0)
      length = 3;
    else if (lead >= 0xc0)
      length = 2;
    Shown cell = pen;
    cell.glyph = text.substr(i, length);
    rows.back().push_back(cell);
    i += length;
  }
  return rows;
}

class Pane {
 public:
  Pane() : socket_("qn_e2e_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++)) {}
  ~Pane() {
    std::string socket_path = tmux("display -p '#{socket_path}'");
    while (!socket_path.empty() && socket_path.back() == '\n') socket_path.pop_back();
    tmux("kill-server");
    std::error_code ignored;
    if (!socket_path.empty()) fs::remove(socket_path, ignored);
  }

  // COLORTERM empty: the 16 ANSI colours; capture-pane gives back the colours as they were sent.
  void start(const std::string& arguments, const std::string& term = "tmux-256color",
             const std::string& colorterm = "") {
    const std::string program = "env TERM=" + term + " COLORTERM=" + colorterm + " " + quoted(QN_EXECUTABLE) + " " +
                                arguments + "; echo QN_EXIT=$?; sleep 60";
    tmux("-f /dev/null new-session -d -x 80 -y 30 " + quoted(program));
    tmux("set-option -g status off");
  }
  // An interactive shell with job control, to run the program in as a person does.
  void start_shell() {
    tmux(
        "-f /dev/null new-session -d -x 80 -y 30 'env PS1=QN_PROMPT$\\  TERM=tmux-256color COLORTERM= bash --norc "
        "--noprofile -i'");
    tmux("set-option -g status off");
  }
  std::string tmux(const std::string& command) { return run("tmux -L " + socket_ + " " + command); }
  void keys(const std::string& keys) { tmux("send-keys -t 0 " + keys); }
  std::string text() { return tmux("capture-pane -p -t 0"); }
  std::vector<std::vector<Shown>> cells() { return parse_capture(tmux("capture-pane -e -p -N -t 0")); }
  std::string row(int r) {
    const auto all = cells();
    std::string out;
    if (r - 1 < static_cast<int>(all.size())) {
      for (const Shown& s : all[static_cast<std::size_t>(r - 1)]) out += s.glyph;
    }
    return out;
  }
  Shown at(int r, int c) {
    const auto all = cells();
    if (r - 1 >= static_cast<int>(all.size()) ||
        c - 1 >= static_cast<int>(all[static_cast<std::size_t>(r - 1)].size())) {
      return Shown{" ", -1, -1};
    }
    return all[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
  }
  // Waits until the pane shows `wanted` somewhere.
  bool wait_for(const std::string& wanted, std::chrono::milliseconds limit = 20000ms) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      if (text().find(wanted) != std::string::npos) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  // Waits until the pane shows `wanted` at least `times` times.
  bool wait_for_count(const std::string& wanted, int times, std::chrono::milliseconds limit = 20000ms) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      const std::string shown = text();
      int found = 0;
      for (std::size_t at = shown.find(wanted); at != std::string::npos; at = shown.find(wanted, at + 1)) ++found;
      if (found >= times) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  // True when the program has ended and left the terminal as it found it.
  void expect_restored(int status) {
    ASSERT_TRUE(wait_for("QN_EXIT=" + std::to_string(status))) << text();
    EXPECT_EQ(tmux("display -p -t 0 '#{alternate_on}'"), "0\n");
    EXPECT_EQ(tmux("display -p -t 0 '#{cursor_flag}'"), "1\n");
  }

 private:
  static inline int counter_ = 0;
  std::string socket_;
};

// The column at which `text` starts on a row of cells (1-based), 0 if absent.
int column_of(const std::string& row_text, const std::string& text) {
  const std::size_t byte = row_text.find(text);
  if (byte == std::string::npos) return 0;
  int column = 1;
  for (std::size_t i = 0; i < byte; ++i) {
    if ((static_cast<unsigned char>(row_text[i]) & 0xc0) != 0x80) ++column;
  }
  return column;
}

// `count` cells of row `r` of a pane from column `from` on.
std::string cells_of(Pane& pane, int r, int from, int count) {
  const auto all = pane.cells();
  std::string out;
  if (r - 1 >= static_cast<int>(all.size())) return out;
  const auto& row = all[static_cast<std::size_t>(r - 1)];
  for (int c = from; c < from + count && c - 1 < static_cast<int>(row.size()); ++c) {
    out += row[static_cast<std::size_t>(c - 1)].glyph;
  }
  return out;
}

// What an entry line holds: the text after its "=", without the blanks around it.
std::string after_equals(const std::string& row_text) {
  const std::size_t equals = row_text.find('=');
  if (equals == std::string::npos) return "";
  const std::size_t first = row_text.find_first_not_of(' ', equals + 1);
  if (first == std::string::npos) return "";
  return row_text.substr(first, row_text.find_last_not_of(' ') + 1 - first);
}

class TerminalInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (tmux_missing()) QN_SKIP_OUTSIDE_CI("tmux is not installed");
    fs::copy_file(QN_TABLE_FILE, drive.directory() / "POTARRAY.DAT", fs::copy_options::overwrite_existing);
  }

  void start_at_menu() {
    pane.start("--drive-c " + quoted(drive_c.string()));
    ASSERT_TRUE(pane.wait_for("Press <ENTER> to continue.")) << pane.text();
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_for("Make a selection from the MAIN MENU")) << pane.text();
  }

  // The row on which `text` stands, 0 if none.
  int row_of(const std::string& text) {
    for (int r = 1; r <= 30; ++r) {
      if (pane.row(r).find(text) != std::string::npos) return r;
    }
    return 0;
  }

  qn::testing::TemporaryDirectory drive;
  const fs::path drive_c = drive.path();
  Pane pane;
};

TEST_F(TerminalInTmux, MenuStandsWhereAndInTheColoursItShould) {
  start_at_menu();
  EXPECT_EQ(column_of(pane.row(1), "VORN - QUARNELIS"), 26);
  const Shown banner = pane.at(1, 26);
  EXPECT_EQ(banner.foreground, 15);
  EXPECT_EQ(banner.background, 1);
  const Shown corner = pane.at(5, 20);
  EXPECT_EQ(corner.glyph, "\u2554");
  EXPECT_EQ(corner.foreground, 14);
  EXPECT_EQ(corner.background, 1);
  EXPECT_EQ(column_of(pane.row(17), "Selection is"), 29);
  EXPECT_EQ(pane.at(17, 29).foreground, 0);
  EXPECT_EQ(pane.at(17, 29).background, 7);
  EXPECT_EQ(pane.at(6, 63).background, 0);   // the shadow
  EXPECT_EQ(pane.at(10, 70).background, 3);  // the cyan ground
  EXPECT_EQ(pane.at(24, 1).background, 1);   // the white-on-blue bar
  EXPECT_EQ(column_of(pane.row(25), "Make a selection"), 18);
  // The cursor waits, visible, in the entry field.
  EXPECT_EQ(pane.tmux("display -p -t 0 '#{cursor_flag} #{cursor_y} #{cursor_x}'"), "1 16 42\n");
  pane.keys("4 Enter");
  pane.expect_restored(0);
}

TEST_F(TerminalInTmux, FixedPositiveDesignWithEditingKeys) {
  start_at_menu();
  pane.keys("1 Enter");
  ASSERT_TRUE(pane.wait_for("POSITIVE REGULATION")) << pane.text();
  // "x12", then Home and Del take the x away again.
  pane.keys("x 1 2 Home DC Enter");
  ASSERT_TRUE(pane.wait_for("Maximum expected load current")) << pane.text();
  const int voltage_row = row_of("Regulated output voltage=");
  ASSERT_GT(voltage_row, 0);
  EXPECT_EQ(after_equals(pane.row(voltage_row)), "12") << pane.row(voltage_row);
  pane.keys(".5 Enter");
  ASSERT_TRUE(pane.wait_for("Press <ENTER> to return to the MAIN MENU.", 10000ms)) << pane.text();
  const int ic_row = row_of("7812");
  ASSERT_GT(ic_row, 0) << pane.text();
  EXPECT_NE(pane.row(ic_row).find("IC1"), std::string::npos);
  const Shown part = pane.at(ic_row, column_of(pane.row(ic_row), "7812"));
  EXPECT_EQ(part.foreground, 14);  // the parts list is yellow on black
  EXPECT_EQ(part.background, 0);
  EXPECT_GT(row_of("15 to 18vdc"), 0);
  EXPECT_GT(row_of("1N4001"), 0);
  pane.keys("Enter");
  ASSERT_TRUE(pane.wait_for("Make a selection from the MAIN MENU")) << pane.text();
  pane.keys("4 Enter");
  pane.expect_restored(0);
}

TEST_F(TerminalInTmux, AdjustableDesignWithInsertAndCtrlLeft) {
  start_at_menu();
  pane.keys("3 Enter");
  ASSERT_TRUE(pane.wait_for("VARIABLE POSITIVE REGULATION")) << pane.text();
  // "5", back to the start of the word, insert mode, "1": the line reads 15.
  pane.keys("5 C-Left IC 1 Enter");
  ASSERT_TRUE(pane.wait_for("Maximum expected load current")) << pane.text();
  const int voltage_row = row_of("output voltage=");
  ASSERT_GT(voltage_row, 0) << pane.text();
  EXPECT_EQ(after_equals(pane.row(voltage_row)), "15") << pane.row(voltage_row);
  pane.keys("1 Enter");
  ASSERT_TRUE(pane.wait_for("Press <ENTER> to return to the MAIN MENU.", 10000ms)) << pane.text();
  const int ic_row = row_of("LM317T");
  ASSERT_GT(ic_row, 0) << pane.text();
  const Shown part = pane.at(ic_row, column_of(pane.row(ic_row), "LM317T"));
  EXPECT_EQ(part.foreground, 14);
  EXPECT_EQ(part.background, 0);
  pane.keys("Enter");
  ASSERT_TRUE(pane.wait_for("Make a selection from the MAIN MENU")) << pane.text();
  pane.keys("4 Enter");
  pane.expect_restored(0);
}

// Inside tmux the result picture is characters: D1 a triangle against its
// bar, Q1 in its envelope with the arrow on its emitter, in the picture's own
// colours where COLORTERM says the terminal has 24-bit colour.
TEST_F(TerminalInTmux, TheResultAsSymbolsInThePictureColours) {
  const struct {
    const char* colorterm;
    int blue, white, black, yellow;
  } cases[] = {{"truecolor", direct(0x0000aa), direct(0xffffff), direct(0x000000), direct(0xffff55)},
               {"24bit", direct(0x0000aa), direct(0xffffff), direct(0x000000), direct(0xffff55)},
               {"", 1, 15, 0, 14}};
  for (const auto& [colorterm, blue, white, black, yellow] : cases) {
    Pane result;
    result.start("--drive-c " + quoted(drive_c.string()) + " --keys '{Enter}2{Enter}-12{Enter}2{Enter}'",
                 "tmux-256color", colorterm);
    ASSERT_TRUE(result.wait_for("Press <ENTER> to return to the MAIN MENU.", 10000ms)) << result.text();
    EXPECT_EQ(cells_of(result, 5, 26, 7), "╭  Q1 ╮") << colorterm;
    EXPECT_EQ(cells_of(result, 6, 26, 7), "┼◤╲▂╱─┼") << colorterm;
    EXPECT_EQ(cells_of(result, 15, 28, 3), "╲▼╱") << colorterm;
    EXPECT_EQ(cells_of(result, 16, 26, 5), "D1╺┯╸") << colorterm;
    const Shown bar = result.at(16, 29);
    EXPECT_EQ(bar.foreground, white) << colorterm;
    EXPECT_EQ(bar.background, blue) << colorterm;
    const Shown label = result.at(16, 26);
    EXPECT_EQ(label.foreground, white) << colorterm;
    EXPECT_EQ(label.background, black) << colorterm;
    EXPECT_EQ(result.at(19, 3).foreground, yellow) << colorterm;  // the parts list
  }
}

TEST_F(TerminalInTmux, CtrlCAtAnEntryEndsTheRunAndRestoresTheTerminal) {
  start_at_menu();
  pane.keys("2 C-c");
  pane.expect_restored(130);
}

// A terminal that cannot move its cursor is refused in one line that says
// so and what to use instead, and the terminal is left alone.
TEST_F(TerminalInTmux, ATerminalWithoutCursorAddressingIsRefused) {
  const struct {
    const char* term;
    const char* says;
  } cases[] = {{"dumb", "quarnelis: this terminal (TERM=dumb) cannot place its cursor: set TERM"},
               {"", "quarnelis: TERM is not set, so the terminal display cannot place its cursor"}};
  for (const auto& [term, says] : cases) {
    Pane refused;
    refused.start("--drive-c " + quoted(drive_c.string()), term);
    ASSERT_TRUE(refused.wait_for("QN_EXIT=2")) << term << ": " << refused.text();
    // The pane wraps the line at its width, where a space may fall.
    std::string text = refused.text();
    std::erase(text, '\n');
    EXPECT_NE(text.find(says), std::string::npos) << term << ": " << text;
    EXPECT_NE(text.find("--display window"), std::string::npos) << term << ": " << text;
    EXPECT_NE(text.find("--display headless"), std::string::npos) << term << ": " << text;
    EXPECT_EQ(refused.tmux("display -p -t 0 '#{alternate_on}'"), "0\n") << term;
  }
}

// Ctrl-Z and kill -TSTP stop the program as the shell's job control expects:
// the shell's "Stopped" and prompt on the terminal's own screen, and `fg`
// bringing the program back on its screen, drawn again.
TEST_F(TerminalInTmux, SuspendedTheShellHasTheTerminalAndFgBringsTheProgramBack) {
  pane.start_shell();
  ASSERT_TRUE(pane.wait_for("QN_PROMPT")) << pane.text();
  pane.keys(quoted(std::string(QN_EXECUTABLE) + " --drive-c " + drive_c.string()) + " Enter");
  ASSERT_TRUE(pane.wait_for("Press <ENTER> to continue.")) << pane.text();
  pane.keys("Enter");
  ASSERT_TRUE(pane.wait_for("Make a selection from the MAIN MENU")) << pane.text();
  int stops = 0;
  for (const char* how : {"C-z", "kill"}) {
    if (std::string(how) == "kill") {
      std::string shell = pane.tmux("display -p -t 0 '#{pane_pid}'");
      while (!shell.empty() && shell.back() == '\n') shell.pop_back();
      const std::string children = run("cat /proc/" + shell + "/task/" + shell + "/children");
      ASSERT_FALSE(children.empty()) << how;
      run("kill -TSTP " + children.substr(0, children.find(' ')));
    } else {
      pane.keys(how);
    }
    ASSERT_TRUE(pane.wait_for_count("Stopped", ++stops)) << how << ": " << pane.text();
    EXPECT_EQ(pane.tmux("display -p -t 0 '#{alternate_on} #{cursor_flag}'"), "0 1\n") << how;
    EXPECT_EQ(pane.text().find("MAIN MENU"), std::string::npos) << how << ": the program's screen is still up";
    pane.keys("fg Enter");
    ASSERT_TRUE(pane.wait_for("Make a selection from the MAIN MENU")) << how << ": " << pane.text();
    EXPECT_EQ(pane.tmux("display -p -t 0 '#{alternate_on}'"), "1\n") << how;
  }
  pane.keys("4 Enter");
  ASSERT_TRUE(pane.wait_for_count("QN_PROMPT", 4)) << pane.text();  // the first, then one after each stop and the end
  EXPECT_EQ(pane.tmux("display -p -t 0 '#{alternate_on}'"), "0\n");
}

}  // namespace
