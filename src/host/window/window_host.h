#pragma once
#include <SDL.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "host/window/bell_speaker.h"
#include "host/window/open_window.h"
#include "host/window/window_picture.h"
#include "screen/screen.h"

namespace qn {

// How often blinking characters and the entry cursor change between shown and hidden.
inline constexpr std::uint64_t blink_half_period_ms = 250;

// The largest whole magnification up to 2 at which a 640 x 480 picture fits the desktop, at least 1.
int window_scale_for(int desktop_width, int desktop_height);

// The screen in an SDL window: each picture is drawn into a streaming texture
// when the screen has changed (or its blinking has), and shown magnified by a
// whole factor, letterboxed in whatever size the window is given. Pixels are
// square in both modes, so a text screen stands 400 lines high inside the
// window a graphics screen fills. Keys are gathered from SDL events into one
// queue, behind the key script; a break (Ctrl-Break or the window's close
// button) empties the queue and goes to its front.
class WindowHost final : public WindowHostBase {
 public:
  // Takes over the window and the renderer; SDL's video is already started.
  // A window on a driver that draws into memory only (`invisible`) can be
  // typed into by nobody: when its keys run out, the run ends as a scripted run does.
  WindowHost(SDL_Window* window, SDL_Renderer* renderer, bool invisible, std::vector<Key> type_ahead);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  void show(const Screen& screen) override;
  Key read_key() override;
  void discard_type_ahead() override;
  void sound_bell() override;
  void entry_waiting(const Screen& screen) override { screen_ = &screen; }
  void restore() override;

  SDL_Window* window() const { return window_; }

 private:
  // What the texture holds: a picture is drawn again only when this changes.
  struct Drawn {
    std::uint64_t revision = 0;
    ScreenMode mode = ScreenMode::text;
    BlinkPhase phase;
    constexpr bool operator==(const Drawn&) const = default;
  };

  void pump();
  void handle(const SDL_Event& event);
  void draw();
  BlinkPhase phase_now() const;
  int milliseconds_to_next_phase() const;
  bool make_texture();
  void upload(const Picture& picture);

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  bool invisible_;
  BellSpeaker bell_;
  std::deque<Key> keys_;
  const Screen* screen_ = nullptr;
  std::optional<Drawn> drawn_;
  bool present_due_ = true;
  std::uint64_t cursor_epoch_ms_ = 0;
  bool restored_ = false;
};

}  // namespace qn
