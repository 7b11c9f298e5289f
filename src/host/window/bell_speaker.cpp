#include "host/window/bell_speaker.h"

#include <dlfcn.h>

#include <algorithm>

namespace qn {
namespace {

constexpr std::int16_t bell_amplitude = 6000;  // well below full scale: a bell, not an alarm
constexpr int fade_ms = 3;

// ALSA's library writes its own complaints (no sound card, no such device)
// straight to standard error, where they would land in the user's terminal;
// SDL reports the failure itself and the bell falls back to a flash.
void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}

void silence_alsa_library() {
  // The library SDL itself would load, kept loaded so that the handler stays in place.
  void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;  // no ALSA here: nothing to silence
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetErrorHandler = int (*)(ErrorHandler);
  if (auto set = reinterpret_cast<SetErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(ignore_alsa_message);
  }
}

}  // namespace

std::vector<std::int16_t> bell_tone(int sample_rate) {
  const auto count = static_cast<std::size_t>(static_cast<long long>(sample_rate) * bell_length_ms / 1000);
  const auto fade = std::max<std::size_t>(1, static_cast<std::size_t>(sample_rate * fade_ms / 1000));
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Which half of its period the sample falls in, counted in whole samples so no rounding drifts.
    const bool high = (static_cast<long long>(i) * 2 * bell_pitch_hz / sample_rate) % 2 == 0;
    const std::size_t edge = std::min(i, count - 1 - i);
    const double envelope = edge < fade ? static_cast<double>(edge) / static_cast<double>(fade) : 1.0;
    samples[i] = static_cast<std::int16_t>((high ? 1 : -1) * envelope * bell_amplitude);
  }
  return samples;
}

bool BellSpeaker::open() {
  tried_ = true;
  silence_alsa_library();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  subsystem_started_ = true;
  SDL_AudioSpec wanted{};
  wanted.freq = 44100;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 1024;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the device really plays.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) return false;
  tone_ = bell_tone(obtained.freq);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

bool BellSpeaker::ring(SDL_Window* window) {
  if (!tried_) open();
  if (device_ == 0) {
    if (window) SDL_FlashWindow(window, SDL_FLASH_BRIEFLY);
    return false;
  }
  // Bells that come faster than they sound merge into one instead of piling up.
  if (SDL_GetQueuedAudioSize(device_) > tone_.size() * sizeof(std::int16_t) / 2) return true;
  SDL_QueueAudio(device_, tone_.data(), static_cast<Uint32>(tone_.size() * sizeof(std::int16_t)));
  return true;
}

void BellSpeaker::close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (subsystem_started_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_started_ = false;
  }
}

}  // namespace qn
