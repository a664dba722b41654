// The show's tones on an SDL audio device: 48 kHz mono float samples from the shared tone
// synthesiser, queued from the show's own thread as show time advances. Sample n of the synth is
// show time n / 48000 s; the stream handed to the device is those samples in order, so tones
// start and end on the samples of their show times and the sound cannot drift from the picture.
// The queue is kept about 20 ms ahead of the device (see audio_plan.hpp); a stall is bridged
// with silence. Without a device the host runs silent.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/sound/tone_synth.hpp"
#include "screen/show_time.hpp"
#include "screen/speaker.hpp"

namespace sdlhost {

class AudioOut {
 public:
  using WallClock = std::chrono::steady_clock;

  // Opens the default audio device; nullptr when there is none (SDL_GetError's text in `error`).
  static std::unique_ptr<AudioOut> Open(std::string& error);
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  // A tone the speaker queued; it never starts before the show time of the last Feed.
  void Add(const screen::ToneEvent& tone) { synth_.Add(tone); }
  // Show time has reached `now`, which the wall clock reaches at `nowOnTheWall`: renders the
  // samples before it and queues them (in pieces of a few milliseconds, so small steps of show
  // time cost little).
  void Feed(screen::ShowTime now, WallClock::time_point nowOnTheWall, WallClock::time_point wall);
  // Drops every sample still queued: the sound stops at once (as for a pause).
  void Silence();
  // A new show begins; its sound at show time `from`: the synth starts afresh there.
  void Restart(screen::ShowTime from = 0);
  // The loudness, 0..1 of the show's usual level.
  void SetVolume(float volume) { volume_ = volume; }

 private:
  explicit AudioOut(std::uint32_t device) : device_(device) {}
  void Queue(float* samples, std::int64_t count);

  std::uint32_t device_;
  sound::ToneSynth synth_;
  std::int64_t next_ = 0;  // the synth sample to render next
  std::vector<float> buffer_;
  float volume_ = 1.0f;
};

}  // namespace sdlhost
