#include <algorithm>
#include <string>
#include <vector>

#include "screen/entry_line.h"
#include "screen/program_end.h"
#include "screen/screen.h"

namespace qn {
namespace {

// What a key does to the line being typed.
enum class Edit {
  store,  // the key's own character
  enter,
  backspace,
  del,
  left,
  right,
  word_left,
  word_right,
  home,
  end,
  erase_to_end,
  erase_line,
  toggle_insert,
  tab,
  ignore,
  refuse,  // the bell, nothing else
  stop,    // Ctrl-C / Ctrl-Break
};

Edit classify(Key key) {
  // Kept as written: a key a line, the function keys four to a line.
  // clang-format off
  switch (key.extended) {
    case ExtendedKey::none: break;
    case ExtendedKey::left: return Edit::left;
    case ExtendedKey::right: return Edit::right;
    case ExtendedKey::ctrl_left: return Edit::word_left;
    case ExtendedKey::ctrl_right: return Edit::word_right;
    case ExtendedKey::home: return Edit::home;
    case ExtendedKey::end: return Edit::end;
    case ExtendedKey::ctrl_end: return Edit::erase_to_end;
    case ExtendedKey::insert: return Edit::toggle_insert;
    case ExtendedKey::del: return Edit::del;
    case ExtendedKey::ctrl_break: return Edit::stop;
    case ExtendedKey::f1: case ExtendedKey::f2: case ExtendedKey::f3: case ExtendedKey::f4:
    case ExtendedKey::f5: case ExtendedKey::f6: case ExtendedKey::f7: case ExtendedKey::f8:
    case ExtendedKey::f9: case ExtendedKey::f10: case ExtendedKey::f11: case ExtendedKey::f12:
      return Edit::ignore;
    default: return Edit::refuse;  // Up, Down, PgUp, PgDn, Ctrl-Home, Ctrl-PgUp, Ctrl-PgDn
  }
  // clang-format on
  switch (key.code) {
    case 2: return Edit::word_left;       // Ctrl-B
    case 3: return Edit::stop;            // Ctrl-C
    case 5: return Edit::erase_to_end;    // Ctrl-E
    case 6: return Edit::word_right;      // Ctrl-F
    case 7: return Edit::refuse;          // Ctrl-G
    case 8: return Edit::backspace;       // Ctrl-H
    case 9: return Edit::tab;             // Ctrl-I
    case 10: return Edit::ignore;         // Ctrl-J
    case 11: return Edit::home;           // Ctrl-K
    case 12: return Edit::refuse;         // Ctrl-L
    case 13: return Edit::enter;          // Ctrl-M
    case 14: return Edit::end;            // Ctrl-N
    case 18: return Edit::toggle_insert;  // Ctrl-R
    case 20: return Edit::ignore;         // Ctrl-T has no use here
    case 21: return Edit::erase_line;     // Ctrl-U
    case 27: return Edit::erase_line;     // Esc
    case 28: return Edit::right;          // Ctrl-Backslash
    case 29: return Edit::left;           // Ctrl-]
    case 30: return Edit::refuse;         // Ctrl-^
    case 31: return Edit::refuse;         // Ctrl-_
    default: return Edit::store;
  }
}

bool is_word_character(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
}

// The entry cursor in graphics mode: a full block, or a lower half in insert mode.
std::uint8_t entry_cursor_glyph(bool insert) { return insert ? 220 : 219; }

// One attempt at typing a line: the keys up to Enter, shown on the screen as
// they are typed, then the newline. The line is laid out like written text from
// where the prompt left the cursor; each screen row it reaches is remembered,
// because a row started past the window's bottom scrolls the rows already shown.
class LineEditor {
 public:
  explicit LineEditor(Screen::EditorAccess screen)
      : screen_(screen), start_column_(screen.cursor_column()), rows_{screen.cursor_row()} {}

  std::string read_line() {
    screen_.announce_entry();
    for (;;) {
      const Key key = wait_for_key();
      const Edit edit = classify(key);
      switch (edit) {
        case Edit::store: store(static_cast<char>(key.code)); break;
        case Edit::enter: finish(); return line_;
        case Edit::backspace: backspace(); break;
        case Edit::del: remove_at(position_); break;
        case Edit::left:
          insert_ = false;
          if (position_ > 0) --position_;
          break;
        case Edit::right:
          insert_ = false;
          if (position_ < length()) {
            ++position_;
          } else {
            store(' ');
          }
          break;
        case Edit::word_left:
          insert_ = false;
          word_left();
          break;
        case Edit::word_right:
          insert_ = false;
          word_right();
          break;
        case Edit::home:
          insert_ = false;
          position_ = 0;
          break;
        case Edit::end:
          insert_ = false;
          position_ = length();
          break;
        case Edit::erase_to_end:
          insert_ = false;
          truncate(position_);
          break;
        case Edit::erase_line:
          insert_ = false;
          truncate(0);
          position_ = 0;
          break;
        case Edit::toggle_insert: insert_ = !insert_; break;
        case Edit::tab: tab(); break;
        case Edit::ignore: break;
        case Edit::refuse: screen_.beep(); break;
        case Edit::stop: stop(); break;
      }
    }
  }

 private:
  int length() const { return static_cast<int>(line_.size()); }
  // Line positions that fit in the row the line starts on (0 when it starts past the end).
  int first_row_room() const { return Screen::columns + 1 - start_column_; }
  int row_index_of(int position) const {
    return position < first_row_room() ? 0 : 1 + (position - first_row_room()) / Screen::columns;
  }
  int column_of(int position) const {
    return position < first_row_room() ? start_column_ + position : 1 + (position - first_row_room()) % Screen::columns;
  }

  // Brings in the screen rows up to the index'th, each by a newline from the
  // row before it, scrolling the rows already used as the window moves up.
  void reach_row(int index) {
    while (static_cast<int>(rows_.size()) <= index) {
      const int last = rows_.back();
      const int bottom = screen_.window_bottom();
      if (last >= bottom) {
        screen_.scroll_window();
        for (int& row : rows_) {
          if (row <= bottom) --row;  // the last row never scrolls; row 0 is scrolled away
        }
        rows_.push_back(bottom);
      } else {
        rows_.push_back(last + 1);
      }
    }
  }

  void paint(int position, std::uint8_t code) {
    const int index = row_index_of(position);
    reach_row(index);
    const int row = rows_[static_cast<std::size_t>(index)];
    if (row < 1) return;
    screen_.place_cursor(row, column_of(position));
    screen_.put_glyph(code);
  }

  // Shows the line again from `from` on; cells up to the old length that no
  // longer hold a character become blanks.
  void show_from(int from, int old_length) {
    for (int p = from; p < length(); ++p) paint(p, static_cast<std::uint8_t>(line_[static_cast<std::size_t>(p)]));
    for (int p = std::max(from, length()); p < old_length; ++p) paint(p, 32);
  }

  // The console cursor at a line position; just past the last row reached is
  // the past-the-end column of that row, as after writing text up to column 80.
  void place_cursor(int position) {
    const int index = row_index_of(position);
    if (index < static_cast<int>(rows_.size())) {
      screen_.place_cursor(rows_[static_cast<std::size_t>(index)], column_of(position));
    } else {
      screen_.place_cursor(rows_.back(), Screen::columns + 1);
    }
  }

  Key wait_for_key() {
    place_cursor(position_);
    return screen_.wait_for_key(insert_);
  }

  // A character at the edit position: over the one there, or before it in
  // insert mode; a line already 255 long takes no more.
  bool store(char ch) {
    if (insert_ || position_ == length()) {
      if (length() >= Screen::max_entry_length) {
        screen_.beep();
        return false;
      }
      const int old_length = length();
      line_.insert(static_cast<std::size_t>(position_), 1, ch);
      show_from(position_, old_length);
    } else {
      line_[static_cast<std::size_t>(position_)] = ch;
      paint(position_, static_cast<std::uint8_t>(ch));
    }
    ++position_;
    return true;
  }

  void tab() {
    const int blanks = 8 - position_ % 8;
    for (int i = 0; i < blanks; ++i) {
      if (!store(' ')) return;  // one bell, not one per blank
    }
  }

  void remove_at(int position) {
    if (position >= length()) return;
    const int old_length = length();
    line_.erase(static_cast<std::size_t>(position), 1);
    show_from(position, old_length);
  }

  void backspace() {
    if (line_.empty()) return;
    if (position_ > 0) --position_;
    remove_at(position_);
  }

  void truncate(int new_length) {
    const int old_length = length();
    line_.resize(static_cast<std::size_t>(new_length));
    show_from(new_length, old_length);
  }

  void word_left() {
    while (position_ > 0 && !is_word_character(line_[static_cast<std::size_t>(position_ - 1)])) --position_;
    while (position_ > 0 && is_word_character(line_[static_cast<std::size_t>(position_ - 1)])) --position_;
  }

  void word_right() {
    while (position_ < length() && is_word_character(line_[static_cast<std::size_t>(position_)])) ++position_;
    while (position_ < length() && !is_word_character(line_[static_cast<std::size_t>(position_)])) ++position_;
  }

  // Enter: the cursor goes to the end of the line, and a newline follows it.
  void finish() {
    insert_ = false;
    place_cursor(length());
    screen_.newline();
  }

  [[noreturn]] void stop() { screen_.stop_at_break(); }

  Screen::EditorAccess screen_;
  int start_column_;
  std::vector<int> rows_;  // the screen row of each row the line has reached
  std::string line_;
  int position_ = 0;
  bool insert_ = false;
};

}  // namespace

std::string Screen::line_input(std::string_view prompt) {
  for (;;) {
    // The prompt is laid down glyph by glyph: no fit test, no control codes.
    for (char ch : prompt) put_glyph(static_cast<std::uint8_t>(ch));
    const std::string line = LineEditor(EditorAccess(*this)).read_line();
    if (std::optional<std::string> item = split_entry_line(line)) return std::move(*item);
    newline();
    print_text("Redo from start", true);
  }
}

bool Screen::entry_cursor_drawable() const {
  return mode_ == ScreenMode::graphics && entry_cursor_.row >= 1 && entry_cursor_.column <= columns;
}

void Screen::show_entry_cursor(bool insert) {
  entry_cursor_ = EntryCursor{true, insert, cursor_row_, cursor_column_};
  if (entry_cursor_drawable()) {
    toggle_cell_glyph(entry_cursor_.row, entry_cursor_.column, entry_cursor_glyph(insert));
  }
  count_change();
}

void Screen::hide_entry_cursor() {
  if (entry_cursor_drawable()) {
    toggle_cell_glyph(entry_cursor_.row, entry_cursor_.column, entry_cursor_glyph(entry_cursor_.insert));
  }
  entry_cursor_.waiting = false;
  count_change();
}

Key Screen::wait_for_key(bool insert) {
  show_entry_cursor(insert);
  host_.show(*this);
  Key key;
  try {
    key = host_.read_key();
  } catch (...) {
    hide_entry_cursor();  // a run that ends while waiting must not keep the cursor in its picture
    throw;
  }
  hide_entry_cursor();
  return key;
}

void Screen::stop_at_break() {
  host_.discard_type_ahead();
  print_text("*Break*");
  throw ProgramEnd{exit_status::break_key};
}

void Screen::check_break() {
  if (host_.break_typed_meanwhile()) stop_at_break();
}

}  // namespace qn
