#include "host/terminal/terminal_host.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <deque>
#include <string>

#include "host/terminal/chafa_handles.h"
#include "host/terminal/device_attributes.h"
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
// Long enough for a terminal across a slow link, short enough not to be noticed at start.
constexpr std::chrono::milliseconds attributes_timeout{250};
constexpr std::uint8_t ctrl_z = 26;

// What a window too small for the screen shows instead, wrapped to its width.
std::string too_small_message(int columns, int rows, const Screen& screen) {
  const std::string size = "at least 80 x " + std::to_string(screen.rows()) + " characters; this one is " +
                           std::to_string(columns) + " x " + std::to_string(rows) + ".";
  const std::string text = screen.mode() == ScreenMode::graphics
                               ? "The result needs a terminal of " + size +
                                     " Make the window larger to see it, or press Enter to go back to the menu."
                               : "Quarnelis needs a terminal of " + size + " Please make the window larger.";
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

// What the terminal shows now, as far as this host knows.
enum class Shown {
  unknown,  // after start, a resize or a stop: everything must be drawn again
  cells,    // the update writer's frame
  picture,  // a pixel image of the graphics screen
  message,  // the message that the window is too small
};

class TerminalHost final : public TerminalHostBase {
 public:
  TerminalHost(TerminalSession session, std::unique_ptr<TerminalSignals> signals, const DisplayChoice& choice,
               TermInfoHandle term_info, std::vector<Key> type_ahead, std::string_view typed_early)
      : session_(std::move(session)),
        signals_(std::move(signals)),
        choice_(choice),
        term_info_(std::move(term_info)),
        type_ahead_(type_ahead.begin(), type_ahead.end()),
        writer_(choice.depth) {
    decoder_.feed(typed_early, KeyDecoder::Clock::now());
    // Each change of the terminal, with its undo; restore() runs the undos last first.
    session_.push("\x1b[?1049h", "\x1b[?1049l");  // the alternate screen
    session_.push("", "\x1b[0m\x1b[H\x1b[2J");    // where there is none, at least a clean screen
    session_.push("\x1b[?7l", "\x1b[?7h");        // no autowrap: the last cell never scrolls
    session_.push("\x1b[?25l", "\x1b[?25h");      // the cursor hidden
    session_.push("", "\x1b[0 q");                // the user's cursor shape
    if (choice_.pixels == PixelProtocol::sixels && term_info_) {
      const gchar* off = chafa_term_info_get_seq(term_info_.get(), CHAFA_TERM_SEQ_DISABLE_SIXEL_SCROLLING);
      const gchar* on = chafa_term_info_get_seq(term_info_.get(), CHAFA_TERM_SEQ_ENABLE_SIXEL_SCROLLING);
      if (off && on) session_.push(off, on);
    }
    if (choice_.pixels == PixelProtocol::kitty) session_.push("", std::string(kitty_delete_images));
    refresh_size();
  }

  ~TerminalHost() override { restore(); }  // the session closes the terminal as it goes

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
        if (typed->key == Key::character(ctrl_z)) {
          // As in any terminal program: the shell gets the terminal back until `fg`.
          TerminalSignals::request_stop();
          suspend();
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
  void describe_result(std::string_view line) override {
    described_ = line;
    if (screen_) draw(*screen_);
  }

  // Between the blocks of a long search: signals are acted on, and what was
  // typed is kept for later; a Ctrl-C among it (byte 3, which no escape
  // sequence or UTF-8 character holds) is Break, and a Ctrl-Z (byte 26,
  // likewise) suspends the program now, as it would at a prompt, and is
  // taken out so that it does not suspend it again at the next entry.
  // Looked at every few milliseconds, not at every call, so the search does
  // not pay for it.
  bool break_typed_meanwhile() override {
    if (session_.restored()) return false;
    const auto now = KeyDecoder::Clock::now();
    if (now - last_look_ < look_interval) return false;
    last_look_ = now;
    act_on(signals_->take());
    bool typed_break = false;
    bool typed_stop = false;
    pollfd terminal{session_.fd(), POLLIN, 0};
    while (::poll(&terminal, 1, 0) > 0 && (terminal.revents & POLLIN)) {
      char bytes[4096];
      const ssize_t n = ::read(session_.fd(), bytes, sizeof bytes);
      if (n <= 0) break;  // a terminal that went away is found by the next key read
      std::string typed(bytes, static_cast<std::size_t>(n));
      typed_break = typed_break || typed.find('\x03') != std::string::npos;
      const auto stops = std::erase(typed, static_cast<char>(ctrl_z));
      typed_stop = typed_stop || stops > 0;
      decoder_.feed(typed, now);
    }
    if (typed_stop) {
      TerminalSignals::request_stop();
      suspend();
    }
    return typed_break;
  }

  void restore() override {
    const bool was_open = !session_.restored();
    session_.restore();
    signals_->uninstall();
    if (was_open && !pixel_note_.empty()) {
      // Once, where the user sees it after the run: a wish that could not be met.
      std::fprintf(stderr, "quarnelis: %s\n", pixel_note_.c_str());
    }
  }

 private:
  // Waits until the terminal has bytes, a signal came or held-back bytes are due.
  void wait_for_input(KeyDecoder::Clock::time_point now) {
    int timeout_ms = -1;
    if (auto deadline = decoder_.deadline()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count();
      timeout_ms = static_cast<int>(std::max<long long>(0, left));
    }
    pollfd fds[3] = {{session_.fd(), POLLIN, 0}, {signals_->wake_fd(), POLLIN, 0}, {signals_->stop_fd(), POLLIN, 0}};
    TerminalSignals::set_waiting(true);
    const int ready = ::poll(fds, 3, timeout_ms);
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

  // What recorded signals mean now: a break key, the end of the run, a stop or a redraw.
  std::optional<Key> act_on(const PendingSignals& pending) {
    if (pending.ending_signal != 0) end(128 + pending.ending_signal);
    if (pending.interrupt_otherwise) end(exit_status::break_key);
    if (pending.stop) {
      suspend();
    } else if (pending.continued) {
      // Stopped by something this program never saw (SIGSTOP): the shell may have changed the modes.
      session_.reapply();
      redraw_all();
    } else if (pending.resized) {
      refresh_size();
      redraw_all();
    }
    if (pending.interrupt_while_waiting) return Key::special(ExtendedKey::ctrl_break);
    return std::nullopt;
  }

  // The terminal put back as it was found, the process stopped, and once it
  // is continued the terminal set up again and the screen drawn anew.
  void suspend() {
    if (session_.restored()) return;
    session_.suspend();
    TerminalSignals::stop_process();
    session_.reapply();
    const PendingSignals meanwhile = signals_->take();
    if (meanwhile.ending_signal != 0) end(128 + meanwhile.ending_signal);
    refresh_size();
    redraw_all();
  }

  void redraw_all() {
    writer_.invalidate();
    shown_ = Shown::unknown;
    if (screen_) draw(*screen_);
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

  PixelArea pixel_area(int left, int top) const { return PixelArea{left, top, cell_width_, cell_height_}; }

  // Why the graphics screen cannot be a pixel image here; empty when it can.
  std::string pixels_refused(const PixelArea& area) const {
    if (!choice_.pixels || !term_info_) {
      return choice_.pixels_unusable.empty() ? "this terminal has no way to show them" : choice_.pixels_unusable;
    }
    if (pixel_scale(cell_width_, cell_height_) < 1) {
      return "its character cells (" + std::to_string(cell_width_) + " x " + std::to_string(cell_height_) +
             " pixels) are too small for 640 x 480";
    }
    if (choice_.pixels == PixelProtocol::sixels && fit_sixels(area, choice_.sixel_limit).scale < 1) {
      const SixelFit unlimited = fit_sixels(area, std::nullopt);
      const GraphicsLimit limit = choice_.sixel_limit.value_or(GraphicsLimit{});
      return "the terminal shows sixel images of at most " + std::to_string(limit.width) + " x " +
             std::to_string(limit.height) + " pixels, and the picture needs " + std::to_string(unlimited.width) +
             " x " + std::to_string(unlimited.height) + " where it stands";
    }
    // An image as tall as the terminal scrolls it, unless sixel scrolling can be turned off.
    if (rows_ == Screen::graphics_rows && choice_.pixels != PixelProtocol::sixels) {
      return "the terminal needs more than 30 rows for them";
    }
    return "";
  }

  // The line said once at exit about pixels that could not be shown: what
  // was asked for and not met, or a terminal whose image limit the picture
  // exceeds (which the user did not choose and would otherwise not learn).
  void note_symbols(const std::string& refused) {
    if (!pixel_note_.empty() || refused.empty()) return;
    if (choice_.pixels_asked_for) {
      pixel_note_ = "QUARNELIS_GRAPHICS=pixels: " + refused + "; the pictures were drawn as symbols";
    } else if (choice_.pixels == PixelProtocol::sixels && pixel_scale(cell_width_, cell_height_) >= 1) {
      pixel_note_ = refused + "; the pictures were drawn as symbols";
    }
  }

  void draw(const Screen& screen) {
    if (session_.restored()) return;
    if (columns_ < Screen::columns || rows_ < screen.rows()) {
      if (shown_ != Shown::message) {
        std::string out = choice_.pixels == PixelProtocol::kitty ? std::string(kitty_delete_images) : "";
        session_.write_all(out + too_small_message(columns_, rows_, screen));
        shown_ = Shown::message;
        writer_.invalidate();
      }
      return;
    }
    // The screen stands in the middle of a larger terminal; text and graphics
    // screens share their top row, so that nothing jumps between them.
    const int left = (columns_ - Screen::columns) / 2;
    const int top = std::max(0, (rows_ - Screen::max_rows) / 2);
    const Drawn now{screen.revision(), screen.mode(), left, top};
    const bool changed = drawn_ != now;
    std::string out;
    const std::string refused = screen.mode() == ScreenMode::graphics ? pixels_refused(pixel_area(left, top)) : "";
    if (screen.mode() == ScreenMode::graphics && choice_.pixels && refused.empty()) {
      if (changed || shown_ != Shown::picture) {
        // A clean black screen first: nothing of the text or an earlier message stays around the image.
        out = "\x1b[?25l\x1b[0;40m\x1b[2J\x1b[H";
        if (choice_.pixels == PixelProtocol::kitty) out += kitty_delete_images;
        out += pixel_picture(screen, *choice_.pixels, term_info_.get(), pixel_area(left, top), choice_.sixel_limit);
        writer_.invalidate();
        shown_ = Shown::picture;
      }
    } else {
      if (screen.mode() == ScreenMode::graphics) note_symbols(refused);
      // What is not known to be cells may hold an image, which a clear leaves in kitty.
      if (shown_ != Shown::cells && choice_.pixels == PixelProtocol::kitty) out += kitty_delete_images;
      if (shown_ != Shown::cells) writer_.invalidate();
      if (framed_ != now) {
        frame_ = screen.mode() == ScreenMode::text ? text_mode_frame(screen) : line_art_frame(screen);
        framed_ = now;
      }
      writer_.set_origin(top, left);
      const EntryCursor& entry = screen.entry_cursor();
      CursorView cursor{entry.waiting, entry.insert, entry.row, entry.column, std::nullopt};
      if (entry.waiting) {
        // The echo comes in the current colours; in graphics mode on black.
        cursor.echo_pen = screen.mode() == ScreenMode::text
                              ? pen_for_attribute(Screen::attribute_for(screen.foreground(), screen.background()))
                              : Pen{CellColour::palette(screen.foreground()), CellColour::palette(0), false};
      }
      out += writer_.update(frame_, cursor);
      shown_ = Shown::cells;
    }
    drawn_ = now;
    out += status_row_update(screen, top, left, out);
    if (!out.empty()) session_.write_all(out);
  }

  // The result's verdict on the row under the 30-row screen, where the
  // terminal has one to spare: written with the cursor and pen saved and put
  // back, so the screen's own writer is none the wiser.
  std::string status_row_update(const Screen& screen, int top, int left, const std::string& drawing) {
    const int row = top + Screen::graphics_rows + 1;
    const bool room = rows_ >= row && screen.mode() == ScreenMode::graphics;
    const std::string wanted = room ? first_columns(described_, Screen::columns) : std::string();
    // A clear of the whole terminal took whatever stood there.
    if (drawing.find("\x1b[2J") != std::string::npos) status_on_terminal_.clear();
    if (wanted == status_on_terminal_ || (wanted.empty() && status_row_ == 0)) return {};
    const int at = wanted.empty() ? status_row_ : row;
    status_on_terminal_ = wanted;
    status_row_ = wanted.empty() ? 0 : row;
    return std::string(
               "\x1b"
               "7\x1b[") +
           std::to_string(at) + ";" + std::to_string(left + 1) + "H\x1b[0;37;40m\x1b[2K" + wanted +
           "\x1b"
           "8";
  }

  // The first `columns` characters of a UTF-8 text.
  static std::string first_columns(const std::string& text, int columns) {
    int shown = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80 && ++shown > columns) return text.substr(0, i);
    }
    return text;
  }

  // What a draw was made from.
  struct Drawn {
    std::uint64_t revision = 0;
    ScreenMode mode = ScreenMode::text;
    int left = 0;
    int top = 0;
    bool operator==(const Drawn&) const = default;
  };

  TerminalSession session_;
  std::unique_ptr<TerminalSignals> signals_;
  DisplayChoice choice_;
  TermInfoHandle term_info_;
  std::deque<Key> type_ahead_;
  KeyDecoder decoder_;
  UpdateWriter writer_;
  const Screen* screen_ = nullptr;
  std::string described_;           // the line about the result on the screen
  std::string status_on_terminal_;  // what stands on the row under the screen
  int status_row_ = 0;              // where it stands, 0 for nowhere
  int columns_ = Screen::columns;
  int rows_ = Screen::max_rows;
  int cell_width_ = Screen::cell_width;
  int cell_height_ = Screen::cell_height;
  std::optional<Drawn> drawn_;   // the last draw
  std::optional<Drawn> framed_;  // what frame_ holds
  TerminalFrame frame_{};
  Shown shown_ = Shown::unknown;
  std::string pixel_note_;
  static constexpr std::chrono::milliseconds look_interval{20};
  KeyDecoder::Clock::time_point last_look_{};
};

struct Opened {
  std::unique_ptr<TerminalSignals> signals;
  std::optional<TerminalSession> session;
};

// Raw mode and the signal handlers, or `error` (and `fd` closed).
std::optional<Opened> open_session(FileDescriptor fd, std::string& error) {
  Opened opened;
  opened.signals = std::make_unique<TerminalSignals>();
  if (!opened.signals->installed()) {
    error = "the terminal is already in use by this program";
    return std::nullopt;
  }
  std::optional<TerminalSession> session = TerminalSession::open(std::move(fd), error);
  if (!session) return std::nullopt;
  opened.session.emplace(std::move(*session));
  return opened;
}

TermInfoHandle term_info_for(const DisplayChoice& choice, ChafaTermInfo* detected) {
  if (!choice.pixels) return TermInfoHandle(detected);
  return TermInfoHandle(term_info_for_pixels(detected, *choice.pixels));
}

}  // namespace

std::unique_ptr<TerminalHostBase> make_terminal_host(int fd, const DisplayChoice& choice, ChafaTermInfo* term_info,
                                                     std::vector<Key> type_ahead, std::string& error) {
  TermInfoHandle info = term_info_for(choice, term_info);
  std::optional<Opened> opened = open_session(FileDescriptor(fd), error);
  if (!opened) return nullptr;
  return std::make_unique<TerminalHost>(std::move(*opened->session), std::move(opened->signals), choice,
                                        std::move(info), std::move(type_ahead), "");
}

std::unique_ptr<TerminalHostBase> make_terminal_host(int fd, TerminalEnvironment environment, ChafaTermInfo* term_info,
                                                     std::vector<Key> type_ahead, std::string& error) {
  TermInfoHandle detected(term_info);
  FileDescriptor terminal(fd);
  // A bad setting is refused before the terminal is touched.
  if (!choose_display(environment, error)) return nullptr;
  std::optional<Opened> opened = open_session(std::move(terminal), error);
  if (!opened) return nullptr;
  std::string typed_early;
  if (worth_asking_attributes(environment)) {
    AttributesReply reply = ask_device_attributes(opened->session->fd(), attributes_timeout, true);
    environment.reports_sixels = reply.answer && attributes_have_sixels(*reply.answer);
    environment.graphics_limit = reply.graphics_limit;
    typed_early = std::move(reply.other_bytes);
  }
  const std::optional<DisplayChoice> choice = choose_display(environment, error);
  if (!choice) return nullptr;  // the session puts the terminal back and closes it
  TermInfoHandle info = term_info_for(*choice, detected.release());
  return std::make_unique<TerminalHost>(std::move(*opened->session), std::move(opened->signals), *choice,
                                        std::move(info), std::move(type_ahead), typed_early);
}

}  // namespace qn
