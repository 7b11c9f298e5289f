#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace qn {

inline constexpr int bell_pitch_hz = 800;
inline constexpr int bell_length_ms = 200;

// The bell as mono 16-bit samples at `sample_rate`: a square wave of
// bell_pitch_hz for bell_length_ms, faded in and out over a few
// milliseconds so that it starts and stops without a click.
std::vector<std::int16_t> bell_tone(int sample_rate);

// The bell through SDL audio. The sound device is opened at the first bell;
// where there is none, the window's task-bar entry flashes, and the window
// shows the bell itself (ring says so).
class BellSpeaker {
 public:
  BellSpeaker() = default;
  BellSpeaker(const BellSpeaker&) = delete;
  BellSpeaker& operator=(const BellSpeaker&) = delete;
  ~BellSpeaker() { close(); }

  // False when there is no sound to ring it with.
  bool ring(SDL_Window* window);
  void close();

 private:
  bool open();

  bool tried_ = false;
  bool subsystem_started_ = false;
  SDL_AudioDeviceID device_ = 0;
  std::vector<std::int16_t> tone_;
};

}  // namespace qn
