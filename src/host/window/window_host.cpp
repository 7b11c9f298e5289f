#include "host/window/window_host.h"

#include <cstdlib>

#include <algorithm>
#include <string_view>

#include "host/window/window_keys.h"
#include "screen/palette.h"
#include "screen/program_end.h"

namespace qn {
namespace {

// How long the window shows the bell where there is no sound.
constexpr Uint32 visible_bell_ms = 80;

constexpr int largest_first_scale = 2;
// Smaller than this the picture's text can no longer be read, shrunk or not.
constexpr int minimum_width = Screen::width / 2;
constexpr int minimum_height = Screen::height / 2;

Uint32 argb(const Rgb& colour) {
  return 0xff000000u | static_cast<Uint32>(colour.red) << 16 | static_cast<Uint32>(colour.green) << 8 |
         static_cast<Uint32>(colour.blue);
}

SDL_Rect rect_of(const Area& area) { return SDL_Rect{area.x, area.y, area.width, area.height}; }

// SDL's drivers that draw into memory only.
bool is_invisible_video_driver(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

// Whether the user (or a test) chose this video driver by name.
bool asked_for_video_driver(std::string_view driver) {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return asked && std::string_view(asked).find(driver) != std::string_view::npos;
}

}  // namespace

Area first_window_size(int desktop_width, int desktop_height) {
  for (int scale = largest_first_scale; scale >= 1; --scale) {
    if (Screen::width * scale <= desktop_width && Screen::height * scale <= desktop_height) {
      return Area{0, 0, Screen::width * scale, Screen::height * scale};
    }
  }
  const Area fitted = fit_picture(Screen::width, Screen::height, desktop_width, desktop_height);
  return Area{0, 0, std::max(fitted.width, minimum_width), std::max(fitted.height, minimum_height)};
}

WindowHost::WindowHost(SDL_Window* window, bool invisible, std::vector<Key> type_ahead)
    : window_(window), invisible_(invisible), keys_(type_ahead.begin(), type_ahead.end()) {
  for (std::size_t i = 0; i < colours_.size(); ++i) colours_[i] = argb(standard_palette[i]);
  SDL_StartTextInput();
  // The window is black until the first screen is shown.
  if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window_);
  }
}

WindowHost::~WindowHost() { restore(); }

void WindowHost::show(const Screen& screen) {
  if (restored_) return;
  screen_ = &screen;
  // The cursor shows at once wherever it has moved, and blinks from there.
  clock_.cursor_moved(SDL_GetTicks64());
  pump();
  draw();
}

Key WindowHost::read_key() {
  if (restored_) throw ProgramEnd{exit_status::keys_ran_out};
  for (;;) {
    pump();
    if (!keys_.empty()) {
      const Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (invisible_) throw ProgramEnd{exit_status::keys_ran_out};
    draw();
    // Asleep until something happens or the blinking next changes the picture.
    SDL_Event event;
    const std::optional<std::uint32_t> wait = milliseconds_to_next_change();
    if (!wait) {
      if (SDL_WaitEvent(&event)) {
        handle(event);
      } else {
        SDL_Delay(10);  // an event queue in trouble is not spun on
      }
    } else if (SDL_WaitEventTimeout(&event, static_cast<int>(*wait))) {
      handle(event);
    }
  }
}

bool WindowHost::break_typed_meanwhile() {
  if (restored_) return false;
  // Looked at every few milliseconds, not at every call, so the work does not pay for it.
  const std::uint64_t now = SDL_GetTicks64();
  if (now - last_look_ms_ < look_interval_ms) return false;
  last_look_ms_ = now;
  const Key ctrl_break = Key::special(ExtendedKey::ctrl_break);
  const bool break_waiting = !keys_.empty() && keys_.front() == ctrl_break;
  const std::size_t typed_before = keys_.size();
  pump();
  // A break goes to the front of what was typed; a Ctrl-C counts only when typed just now.
  if (!break_waiting && !keys_.empty() && keys_.front() == ctrl_break) return true;
  return std::any_of(keys_.begin() + static_cast<std::ptrdiff_t>(std::min(typed_before, keys_.size())), keys_.end(),
                     [](const Key& key) { return key == keys::ctrl_c; });
}

void WindowHost::discard_type_ahead() {
  keys_.clear();
  if (restored_) return;
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
}

void WindowHost::describe_result(std::string_view line) {
  if (restored_) return;
  const std::string title = line.empty() ? std::string("Quarnelis") : "Quarnelis \u2014 " + std::string(line);
  SDL_SetWindowTitle(window_, title.c_str());
}

void WindowHost::sound_bell() {
  if (!restored_ && !bell_.ring(window_)) show_bell();
}

void WindowHost::show_bell() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface || surface->format->BytesPerPixel != 4) return;
  // Every colour channel turned over, twice: the second puts the picture back
  // exactly, with nothing to redraw.
  const auto invert = [surface] {
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const Uint32 channels = surface->format->Rmask | surface->format->Gmask | surface->format->Bmask;
    for (int y = 0; y < surface->h; ++y) {
      auto* line = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(surface->pixels) +
                                             static_cast<std::ptrdiff_t>(y) * surface->pitch);
      for (int x = 0; x < surface->w; ++x) line[x] ^= channels;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  };
  invert();
  SDL_UpdateWindowSurface(window_);
  SDL_Delay(visible_bell_ms);
  invert();
  SDL_UpdateWindowSurface(window_);
  ++visible_bells_;
}

void WindowHost::restore() {
  if (restored_) return;
  restored_ = true;
  screen_ = nullptr;
  bell_.close();
  SDL_StopTextInput();
  canvas_.reset();
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_Quit();
}

void WindowHost::pump() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
}

void WindowHost::handle(const SDL_Event& event) {
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESTORED: redraw_all_ = true; break;
      default: break;
    }
    return;
  }
  const TypedKeys typed = keys_from_event(event);
  if (typed.refused) sound_bell();
  for (const Key& key : typed.keys) {
    if (key == Key::special(ExtendedKey::ctrl_break)) {
      // A break is read before anything typed ahead of it, which it throws away.
      keys_.clear();
      keys_.push_front(key);
    } else {
      keys_.push_back(key);
    }
  }
}

std::optional<std::uint32_t> WindowHost::milliseconds_to_next_change() const {
  if (!screen_) return std::nullopt;
  const std::uint64_t now = SDL_GetTicks64();
  const std::optional<std::uint64_t> next = clock_.next_change(now, blinking_parts(*screen_));
  if (!next) return std::nullopt;
  return static_cast<std::uint32_t>(std::max<std::uint64_t>(*next - now, 1));
}

bool WindowHost::fit_canvas(const SDL_Surface& surface, const Picture& picture) {
  bool remade = false;
  if (!canvas_ || canvas_->w != surface.w || canvas_->h != surface.h) {
    canvas_.reset(SDL_CreateRGBSurfaceWithFormat(0, surface.w, surface.h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!canvas_) return false;
    SDL_SetSurfaceBlendMode(canvas_.get(), SDL_BLENDMODE_NONE);
    remade = true;
  }
  const Area placed = fit_picture(picture.width, picture.height, surface.w, surface.h);
  const bool moved = placed != placed_;
  placed_ = placed;
  return remade || moved;
}

void WindowHost::draw() {
  if (restored_ || !screen_) return;
  const Screen& screen = *screen_;
  const BlinkingParts blinking = blinking_parts(screen);
  const BlinkPhase now = clock_.phase_at(SDL_GetTicks64());
  // What does not blink is drawn the same in every phase.
  const Drawn wanted{screen.revision(), screen.mode(),
                     BlinkPhase{!blinking.characters || now.characters_shown, !blinking.cursor || now.cursor_shown}};
  const bool same_picture = drawn_ && *drawn_ == wanted;
  if (same_picture && !redraw_all_) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;  // tried again at the next event
  if (steady_revision_ != screen.revision()) {
    steady_ = picture_of(screen);
    steady_revision_ = screen.revision();
  }
  Picture picture = same_picture ? shown_ : window_picture(screen, wanted.phase, steady_);
  const bool all = fit_canvas(*surface, picture) || redraw_all_;
  if (!canvas_) return;

  const std::vector<Area> parts =
      all ? std::vector<Area>{Area{0, 0, picture.width, picture.height}} : changed_areas(shown_, picture);
  if (all) SDL_FillRect(canvas_.get(), nullptr, colours_[0]);
  std::vector<SDL_Rect> sent;
  for (const Area& part : parts) {
    draw_scaled(picture, part, placed_, colours_, static_cast<std::uint32_t*>(canvas_->pixels), canvas_->pitch / 4);
    sent.push_back(rect_of(placed_part(part, picture.width, picture.height, placed_)));
  }
  if (all) sent = {SDL_Rect{0, 0, surface->w, surface->h}};
  last_sent_.clear();
  for (SDL_Rect rect : sent) {
    last_sent_.push_back(Area{rect.x, rect.y, rect.w, rect.h});
    SDL_Rect into = rect;  // the blit may clip it
    SDL_BlitSurface(canvas_.get(), &rect, surface, &into);
  }
  if (!sent.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size()));
    ++drawings_;
  }
  shown_ = std::move(picture);
  drawn_ = wanted;
  redraw_all_ = false;
}

std::unique_ptr<WindowHostBase> open_window_host(std::vector<Key> type_ahead, std::string& error) {
  auto fail = [&error](const std::string& reason) -> std::unique_ptr<WindowHostBase> {
    error = "cannot open a window (" + reason + "); use --display terminal or --display headless";
    SDL_Quit();
    return nullptr;
  };
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  // Nothing to show a window on: say so before the display libraries print their own complaints.
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
    error =
        "cannot open a window (no display: DISPLAY and WAYLAND_DISPLAY are unset); "
        "use --display terminal or --display headless";
    return nullptr;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail(SDL_GetError());
  const char* driver = SDL_GetCurrentVideoDriver();
  // On X11 the window's pixels go to the display as they are, through shared
  // memory: a renderer behind them would wake a 3-D driver (in software,
  // where there is no GPU) for every picture. Other drivers keep SDL's choice,
  // as some have no other way to show a window's pixels.
  if (driver && std::string_view(driver) == "x11") {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  }
  if (!driver || (is_invisible_video_driver(driver) && !asked_for_video_driver(driver))) {
    // Without a display SDL falls back to drawing into memory: a window no one sees would wait for keys forever.
    return fail("no display: DISPLAY and WAYLAND_DISPLAY are unset or unusable");
  }
  SDL_Rect desktop{0, 0, Screen::width, Screen::height};
  if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) SDL_GetDisplayBounds(0, &desktop);
  const Area size = first_window_size(desktop.w, desktop.h);
  SDL_Window* window = SDL_CreateWindow("Quarnelis", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                        size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!window) return fail(std::string("no window: ") + SDL_GetError());
  SDL_SetWindowMinimumSize(window, minimum_width, minimum_height);
  if (!SDL_GetWindowSurface(window)) {
    const std::string reason = std::string("no drawing surface: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    return fail(reason);
  }
  return std::make_unique<WindowHost>(window, is_invisible_video_driver(driver), std::move(type_ahead));
}

}  // namespace qn
