#include "host/terminal/terminal_host.h"

#include <chafa.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <deque>

#include "host/terminal/key_decoder.h"
#include "host/terminal/line_art_cells.h"
#include "host/terminal/pixel_picture.h"
#include "host/terminal/pixel_sequences.h"
#include "host/terminal/terminal_session.h"
#include "host/terminal/terminal_signals.h"
#include "host/terminal/update_writer.h"
#include "screen/program_end.h"
#include "screen/screen.h"

namespace qn {
namespace {

constexpr std::string_view kitty_delete_images = "\x1b_Ga=d\x1b\\";

// What a window too small for the screen shows instead, wrapped to its width.
std::string too_small_message(int columns, int rows, int needed_rows) {
  const std::string text = "Quarnelis needs a terminal of at least 80 x " + std::to_string(needed_rows) +
                           " characters; this one is " + std::to_string(columns) + " x " + std::to_string(rows) +
                           ". Please make the window larger.";
  std::string out = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
  const std::size_t width = columns > 0 ? static_cast<std::size_t>(columns) : text.size();
  std::size_t line_start = 0;
  int line = 0;
  while (line_start < text.size() && line < std::max(rows, 1)) {
    std::size_t end = std::min(text.size(), line_start + width);
    if (end < text.size()) {
      const std::size_t blank = text.rfind(' ', end);
      if (blank != std::string::npos && blank > line_start) end = blank;
    }
    if (line > 0) out += "\r\n";
    out.append(text, line_start, end - line_start);
    line_start = end;
    while (line_start < text.size() && text[line_start] == ' ') ++line_start;
    ++line;
  }
  return out;
}

class TerminalHost final : public TerminalHostBase {
 public:
  TerminalHost(TerminalSession session, std::unique_ptr<TerminalSignals> signals, const DisplayChoice& choice,
               ChafaTermInfo* term_info, std::vector<Key> type_ahead)
      : session_(std::move(session)),
        signals_(std::move(signals)),
        choice_(choice),
        term_info_(term_info),
        type_ahead_(type_ahead.begin(), type_ahead.end()),
        writer_(choice.depth) {
    // Each change of the terminal, with its undo; restore() runs the undos last first.
    session_.push("\x1b[?1049h", "\x1b[?1049l");  // the alternate screen
    session_.push("", "\x1b[0m\x1b[H\x1b[2J");     // where there is none, at least a clean screen
    session_.push("\x1b[?7l", "\x1b[?7h");         // no autowrap: the last cell never scrolls
    session_.push("\x1b[?25l", "\x1b[?25h");       // the cursor hidden
    session_.push("", "\x1b[0 q");                 // the user's cursor shape
    if (choice_.pixels == PixelProtocol::sixels && term_info_) {
      const gchar* off = chafa_term_info_get_seq(term_info_, CHAFA_TERM_SEQ_DISABLE_SIXEL_SCROLLING);
      const gchar* on = chafa_term_info_get_seq(term_info_, CHAFA_TERM_SEQ_ENABLE_SIXEL_SCROLLING);
      if (off && on) session_.push(off, on);
    }
    if (choice_.pixels == PixelProtocol::kitty) session_.push("", std::string(kitty_delete_images));
    refresh_size();
  }

  ~TerminalHost() override {
    restore();
    ::close(session_.fd());
    if (term_info_) chafa_term_info_unref(term_info_);
  }

  void show(const Screen& screen) override {
    screen_ = &screen;
    draw(screen);
  }

  Key read_key() override {
    if (session_.restored()) throw ProgramEnd{exit_status::keys_ran_out};
    for (;;) {
      if (std::optional<Key> key = act_on(signals_->take())) return *key;
      if (!type_ahead_.empty()) {
        const Key key = type_ahead_.front();
        type_ahead_.pop_front();
        return key;
      }
      const auto now = KeyDecoder::Clock::now();
      if (std::optional<TypedKey> typed = decoder_.next(now)) {
        if (typed->refused) {
          sound_bell();
          continue;
        }
        return typed->key;
      }
      wait_for_input(now);
    }
  }

  void discard_type_ahead() override {
    type_ahead_.clear();
    decoder_.clear();
    ::tcflush(session_.fd(), TCIFLUSH);
  }

  void sound_bell() override {
    if (!session_.restored()) session_.write_all("\a");
  }

  void entry_waiting(const Screen& screen) override { screen_ = &screen; }

  void restore() override {
    session_.restore();
    signals_->uninstall();
  }

 private:
  // Waits until the terminal has bytes, a signal came or a held-back Esc is due.
  void wait_for_input(KeyDecoder::Clock::time_point now) {
    int timeout_ms = -1;
    if (auto deadline = decoder_.deadline()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count();
      timeout_ms = static_cast<int>(std::max<long long>(0, left));
    }
    pollfd fds[2] = {{session_.fd(), POLLIN, 0}, {signals_->wake_fd(), POLLIN, 0}};
    TerminalSignals::set_waiting(true);
    const int ready = ::poll(fds, 2, timeout_ms);
    TerminalSignals::set_waiting(false);
    if (ready < 0) {
      if (errno == EINTR) return;
      end(128 + SIGHUP);
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char bytes[4096];
      const ssize_t n = ::read(session_.fd(), bytes, sizeof bytes);
      if (n > 0) {
        decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(n)), KeyDecoder::Clock::now());
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        end(128 + SIGHUP);  // the terminal went away
      }
    }
  }

  // What recorded signals mean now: a break key, the end of the run, or a redraw.
  std::optional<Key> act_on(const PendingSignals& pending) {
    if (pending.ending_signal != 0) end(128 + pending.ending_signal);
    if (pending.interrupt_otherwise) end(exit_status::break_key);
    if (pending.continued) {
      session_.reapply();
      pending_redraw_ = true;
    }
    if (pending.resized) {
      refresh_size();
      pending_redraw_ = true;
    }
    if (pending_redraw_) {
      pending_redraw_ = false;
      writer_.invalidate();
      picture_shown_ = false;
      message_shown_ = false;
      if (screen_) draw(*screen_);
    }
    if (pending.interrupt_while_waiting) return Key::special(ExtendedKey::ctrl_break);
    return std::nullopt;
  }

  [[noreturn]] void end(int status) {
    restore();
    throw ProgramEnd{status};
  }

  void refresh_size() {
    winsize size{};
    if (::ioctl(session_.fd(), TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
      columns_ = size.ws_col;
      rows_ = size.ws_row;
      if (size.ws_xpixel > 0 && size.ws_ypixel > 0) {
        cell_width_ = std::max(1, size.ws_xpixel / size.ws_col);
        cell_height_ = std::max(1, size.ws_ypixel / size.ws_row);
      }
    } else {
      // A terminal that will not say its size is taken to be large enough.
      columns_ = Screen::columns;
      rows_ = Screen::max_rows;
    }
  }

  // An image as tall as the terminal would scroll it when the cursor moves below it.
  bool pixel_picture() const { return choice_.pixels && term_info_ && rows_ > Screen::graphics_rows; }

  void draw(const Screen& screen) {
    if (session_.restored()) return;
    if (columns_ < Screen::columns || rows_ < screen.rows()) {
      if (!message_shown_) {
        session_.write_all(too_small_message(columns_, rows_, screen.rows()));
        message_shown_ = true;
        writer_.invalidate();
        picture_shown_ = false;
      }
      return;
    }
    message_shown_ = false;
    const bool changed = !drawn_revision_ || *drawn_revision_ != screen.revision() || drawn_mode_ != screen.mode();
    std::string out;
    if (screen.mode() == ScreenMode::graphics && pixel_picture()) {
      if (changed || !picture_shown_) {
        // A clean screen first: nothing of the text or an earlier message stays around the image.
        out = "\x1b[?25l\x1b[0m\x1b[2J\x1b[H";
        if (choice_.pixels == PixelProtocol::kitty) out += kitty_delete_images;
        out += qn::pixel_picture(screen, *choice_.pixels, term_info_, PixelArea{0, 0, cell_width_, cell_height_});
        writer_.invalidate();
        picture_shown_ = true;
      }
    } else {
      if (picture_shown_) {
        if (choice_.pixels == PixelProtocol::kitty) out += kitty_delete_images;
        writer_.invalidate();
        picture_shown_ = false;
      }
      if (changed || !frame_valid_) {
        frame_ = screen.mode() == ScreenMode::text ? text_mode_frame(screen) : line_art_frame(screen);
        frame_valid_ = true;
      }
      const EntryCursor& entry = screen.entry_cursor();
      CursorView cursor{entry.waiting, entry.insert, entry.row, entry.column, std::nullopt};
      if (entry.waiting) {
        // The echo comes in the current colours; in graphics mode on black.
        cursor.echo_pen = screen.mode() == ScreenMode::text
                              ? pen_for_attribute(Screen::attribute_for(screen.foreground(), screen.background()))
                              : Pen{CellColour::palette(screen.foreground()), CellColour::palette(0), false};
      }
      out += writer_.update(frame_, cursor);
    }
    drawn_revision_ = screen.revision();
    drawn_mode_ = screen.mode();
    if (!out.empty()) session_.write_all(out);
  }

  TerminalSession session_;
  std::unique_ptr<TerminalSignals> signals_;
  DisplayChoice choice_;
  ChafaTermInfo* term_info_;
  std::deque<Key> type_ahead_;
  KeyDecoder decoder_;
  UpdateWriter writer_;
  const Screen* screen_ = nullptr;
  int columns_ = Screen::columns;
  int rows_ = Screen::max_rows;
  int cell_width_ = Screen::cell_width;
  int cell_height_ = Screen::cell_height;
  std::optional<std::uint64_t> drawn_revision_;
  ScreenMode drawn_mode_ = ScreenMode::text;
  TerminalFrame frame_{};
  bool frame_valid_ = false;
  bool picture_shown_ = false;
  bool message_shown_ = false;
  bool pending_redraw_ = false;
};

}  // namespace

std::unique_ptr<TerminalHostBase> make_terminal_host(int fd, const DisplayChoice& choice, ChafaTermInfo* term_info,
                                                     std::vector<Key> type_ahead, std::string& error) {
  if (choice.pixels) term_info = term_info_for_pixels(term_info, *choice.pixels);
  auto release = [&] {
    ::close(fd);
    if (term_info) chafa_term_info_unref(term_info);
  };
  auto signals = std::make_unique<TerminalSignals>();
  if (!signals->installed()) {
    error = "the terminal is already in use by this program";
    release();
    return nullptr;
  }
  std::optional<TerminalSession> session = TerminalSession::open(fd, error);
  if (!session) {
    release();
    return nullptr;
  }
  return std::make_unique<TerminalHost>(std::move(*session), std::move(signals), choice, term_info,
                                        std::move(type_ahead));
}

}  // namespace qn
