#include "host/window/window_host.h"

#include <cstdlib>

#include <algorithm>
#include <array>
#include <string_view>

#include "host/window/window_keys.h"
#include "screen/palette.h"
#include "screen/program_end.h"

namespace qn {
namespace {

constexpr int default_scale = 2;

Uint32 argb(const Rgb& colour) {
  return 0xff000000u | static_cast<Uint32>(colour.red) << 16 | static_cast<Uint32>(colour.green) << 8 |
         static_cast<Uint32>(colour.blue);
}

int picture_height(ScreenMode mode) {
  return mode == ScreenMode::text ? Screen::text_rows * Screen::cell_height : Screen::height;
}

// SDL's drivers that draw into memory only.
bool is_invisible_video_driver(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

// Whether the user (or a test) chose this video driver by name.
bool asked_for_video_driver(std::string_view driver) {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return asked && std::string_view(asked).find(driver) != std::string_view::npos;
}

}  // namespace

int window_scale_for(int desktop_width, int desktop_height) {
  int scale = default_scale;
  while (scale > 1 && (Screen::width * scale > desktop_width || Screen::height * scale > desktop_height)) --scale;
  return scale;
}

WindowHost::WindowHost(SDL_Window* window, SDL_Renderer* renderer, bool invisible, std::vector<Key> type_ahead)
    : window_(window), renderer_(renderer), invisible_(invisible), keys_(type_ahead.begin(), type_ahead.end()) {
  SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
  SDL_RenderSetLogicalSize(renderer_, Screen::width, Screen::height);
  make_texture();
  SDL_StartTextInput();
  // The window is black until the first screen is shown.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
}

WindowHost::~WindowHost() { restore(); }

bool WindowHost::make_texture() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, Screen::width,
                               Screen::height);
  drawn_.reset();
  present_due_ = true;
  return texture_ != nullptr;
}

void WindowHost::show(const Screen& screen) {
  if (restored_) return;
  screen_ = &screen;
  // The cursor shows at once wherever it has moved, and blinks from there.
  cursor_epoch_ms_ = SDL_GetTicks64();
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
    SDL_Event event;
    const int wait = milliseconds_to_next_phase();
    if (wait < 0) {
      if (SDL_WaitEvent(&event)) {
        handle(event);
      } else {
        SDL_Delay(10);  // an event queue in trouble is not spun on
      }
    } else if (SDL_WaitEventTimeout(&event, wait)) {
      handle(event);
    }
  }
}

void WindowHost::discard_type_ahead() {
  keys_.clear();
  if (restored_) return;
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
}

void WindowHost::sound_bell() {
  if (!restored_) bell_.ring(window_);
}

void WindowHost::restore() {
  if (restored_) return;
  restored_ = true;
  screen_ = nullptr;
  bell_.close();
  SDL_StopTextInput();
  if (texture_) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  SDL_Quit();
}

void WindowHost::pump() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
}

void WindowHost::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        present_due_ = true;
      }
      return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      make_texture();  // what the texture held may be gone
      return;
    default: break;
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

BlinkPhase WindowHost::phase_now() const {
  const std::uint64_t now = SDL_GetTicks64();
  return BlinkPhase{(now / blink_half_period_ms) % 2 == 0, ((now - cursor_epoch_ms_) / blink_half_period_ms) % 2 == 0};
}

int WindowHost::milliseconds_to_next_phase() const {
  if (!screen_ || !screen_blinks(*screen_)) return -1;
  const std::uint64_t now = SDL_GetTicks64();
  const std::uint64_t to_characters = blink_half_period_ms - now % blink_half_period_ms;
  const std::uint64_t to_cursor = blink_half_period_ms - (now - cursor_epoch_ms_) % blink_half_period_ms;
  return static_cast<int>(std::min(to_characters, to_cursor));
}

void WindowHost::draw() {
  if (restored_ || !screen_) return;
  const Screen& screen = *screen_;
  // A screen that does not blink is drawn the same in every phase.
  const Drawn wanted{screen.revision(), screen.mode(), screen_blinks(screen) ? phase_now() : BlinkPhase{}};
  if ((!drawn_ || *drawn_ != wanted) && (texture_ || make_texture())) {
    upload(window_picture(screen, wanted.phase));
    drawn_ = wanted;
    present_due_ = true;
  }
  if (!present_due_) return;
  present_due_ = false;
  const int height = picture_height(screen.mode());
  SDL_RenderSetLogicalSize(renderer_, Screen::width, height);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_) {
    const SDL_Rect source{0, 0, Screen::width, height};
    SDL_RenderCopy(renderer_, texture_, &source, nullptr);
  }
  SDL_RenderPresent(renderer_);
}

void WindowHost::upload(const Picture& picture) {
  static const auto colours = [] {
    std::array<Uint32, 16> table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = argb(standard_palette[i]);
    return table;
  }();
  const SDL_Rect area{0, 0, picture.width, picture.height};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, &area, &pixels, &pitch) != 0) return;
  for (int y = 0; y < picture.height; ++y) {
    auto* line = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch);
    const std::uint8_t* indices = picture.indices.data() + static_cast<std::ptrdiff_t>(y) * picture.width;
    for (int x = 0; x < picture.width; ++x) line[x] = colours[indices[x] & 0x0f];
  }
  SDL_UnlockTexture(texture_);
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
    error = "cannot open a window (no display: DISPLAY and WAYLAND_DISPLAY are unset); "
            "use --display terminal or --display headless";
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail(SDL_GetError());
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || (is_invisible_video_driver(driver) && !asked_for_video_driver(driver))) {
    // Without a display SDL falls back to drawing into memory: a window no one sees would wait for keys forever.
    return fail("no display: DISPLAY and WAYLAND_DISPLAY are unset or unusable");
  }
  SDL_Rect desktop{0, 0, Screen::width, Screen::height};
  if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) SDL_GetDisplayBounds(0, &desktop);
  const int scale = window_scale_for(desktop.w, desktop.h);
  SDL_Window* window = SDL_CreateWindow("Quarnelis", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        Screen::width * scale, Screen::height * scale,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!window) return fail(std::string("no window: ") + SDL_GetError());
  SDL_SetWindowMinimumSize(window, Screen::width, Screen::height);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    const std::string reason = std::string("no renderer: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    return fail(reason);
  }
  return std::make_unique<WindowHost>(window, renderer, is_invisible_video_driver(driver), std::move(type_ahead));
}

}  // namespace qn
