#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "host/window/bell_speaker.h"
#include "host/window/blink_clock.h"
#include "host/window/open_window.h"
#include "host/window/window_picture.h"
#include "host/window/window_scaling.h"
#include "screen/screen.h"

namespace qn {

// The window's first size on a desktop of the given usable size: the picture
// magnified by the largest whole factor up to 2 that fits; on a desktop too
// small for even one to one, the largest 4:3 size that fits.
Area first_window_size(int desktop_width, int desktop_height);

// The screen in an SDL window, drawn by the program into the window's own
// pixels (no renderer: nothing runs between pictures). A picture is made
// only when the screen has changed or its blinking has, and only the parts
// that differ from the picture on the window are drawn and sent to the
// display. Between keys the host sleeps until the next event or the next
// blink transition; a screen without blinking text or an entry cursor sleeps
// until the next event. The picture is magnified by a whole factor (or, in a
// window too small for it, shrunk) and centred, so a text screen stands
// 400 lines high inside the window a graphics screen fills. Keys are
// gathered from SDL events into one queue, behind the key script; a break
// (Ctrl-Break or the window's close button) empties the queue and goes to its front.
class WindowHost final : public WindowHostBase {
 public:
  // Takes over the window; SDL's video is already started. A window on a
  // driver that draws into memory only (`invisible`) can be typed into by
  // nobody: when its keys run out, the run ends as a scripted run does.
  WindowHost(SDL_Window* window, bool invisible, std::vector<Key> type_ahead);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  void show(const Screen& screen) override;
  Key read_key() override;
  void discard_type_ahead() override;
  void sound_bell() override;
  void entry_waiting(const Screen& screen) override { screen_ = &screen; }
  // Keys typed during long work wait for the next entry; Ctrl-C, Ctrl-Break
  // or closing the window (SIGINT and SIGTERM close it too) is Break.
  bool break_typed_meanwhile() override;
  // The result's verdict in the window's title.
  void describe_result(std::string_view line) override;
  void restore() override;

  SDL_Window* window() const { return window_; }
  // The window pixels sent to the display by the last drawing, and how many drawings there were.
  const std::vector<Area>& last_sent() const { return last_sent_; }
  int drawings() const { return drawings_; }
  int visible_bells() const { return visible_bells_; }

 private:
  static constexpr std::uint64_t look_interval_ms = 20;
  std::uint64_t last_look_ms_ = 0;
  // What the window shows: a picture is made again only when this changes.
  struct Drawn {
    std::uint64_t revision = 0;
    ScreenMode mode = ScreenMode::text;
    BlinkPhase phase;
    constexpr bool operator==(const Drawn&) const = default;
  };

  void pump();
  void handle(const SDL_Event& event);
  void draw();
  // The bell without sound: the window's pixels inverted for a moment.
  void show_bell();
  // Milliseconds until the picture next changes by itself; nullopt when it never does.
  std::optional<std::uint32_t> milliseconds_to_next_change() const;
  bool fit_canvas(const SDL_Surface& surface, const Picture& picture);

  SDL_Window* window_;
  bool invisible_;
  BellSpeaker bell_;
  std::deque<Key> keys_;
  const Screen* screen_ = nullptr;
  BlinkClock clock_;
  std::optional<Drawn> drawn_;
  Picture shown_;   // the picture on the window
  Picture steady_;  // the screen without its blinking, at steady_revision_
  std::optional<std::uint64_t> steady_revision_;
  struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
  };
  std::unique_ptr<SDL_Surface, SurfaceFree> canvas_;  // the window's pixels as drawn, in 32-bit colour
  Area placed_;                                       // where the picture stands on the canvas
  bool redraw_all_ = true;                            // the window's pixels are lost or its size changed
  std::array<std::uint32_t, 16> colours_{};
  std::vector<Area> last_sent_;
  int drawings_ = 0;
  bool restored_ = false;
  int visible_bells_ = 0;
};

}  // namespace qn
