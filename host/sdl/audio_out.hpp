// The show's tones on an SDL audio device: 48 kHz mono float samples from the shared tone
// synthesiser, queued from the show's own thread as show time advances. Sample n of the synth is
// show time n / 48000 s; the stream handed to the device is those samples in order, so tones
// start and end on the samples of their show times and the sound cannot drift from the picture.
// The queue is kept about 20 ms ahead of the device (see audio_plan.hpp); a stall is bridged
// with silence. The device is open only while there is something to hear: it is opened at the
// first Feed after a tone is queued (the show queues a tone at or before its show time, and runs
// ahead of the wall clock, so the device is up before the tone is due), and closed once the
// synthesiser has gone quiet and the device has played what it was given, so that no audio thread
// wakes to play silence. Silence itself is never rendered: while the synth is quiet its samples are
// skipped. Without a device the host runs silent.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/sound/tone_synth.hpp"
#include "screen/show_time.hpp"
#include "screen/speaker.hpp"

namespace sdlhost {

class AudioOut {
 public:
  using WallClock = std::chrono::steady_clock;

  // Makes sure there is a default audio device, from the driver's list of devices where it has
  // one, else by opening it once (and leaves it closed until a tone is queued); nullptr when
  // there is none (SDL_GetError's text in `error`).
  static std::unique_ptr<AudioOut> Open(std::string& error);
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  // A tone the speaker queued; it never starts before the show time of the last Feed.
  void Add(const screen::ToneEvent& tone) { synth_.Add(tone); }
  // Show time has reached `now`, which the wall clock reaches at `nowOnTheWall`: renders the
  // samples before it and queues them (in pieces of a few milliseconds, so small steps of show
  // time cost little), opening the device first if it is closed; with nothing to hear, skips
  // them and closes the device once it has played out.
  void Feed(screen::ShowTime now, WallClock::time_point nowOnTheWall, WallClock::time_point wall);
  // Drops every sample still queued and closes the device: the sound stops at once (as for a
  // pause). Tones still to come open it again at the next Feed.
  void Silence();
  // A new show begins; its sound at show time `from`: the synth starts afresh there.
  void Restart(screen::ShowTime from = 0);
  // The loudness, 0..1 of the show's usual level.
  void SetVolume(float volume) { volume_ = volume; }
  // Whether the device is open (for tests and measurements).
  bool open() const { return device_ != 0; }

 private:
  AudioOut() = default;
  bool OpenDevice();
  void CloseDevice();
  void Queue(float* samples, std::int64_t count);

  std::uint32_t device_ = 0;  // 0 while closed
  sound::ToneSynth synth_;
  std::int64_t next_ = 0;  // the synth sample to render next
  // The wall time from which the synth was quiet and the device's queue empty.
  std::optional<WallClock::time_point> quietSince_;
  std::vector<float> buffer_;
  float volume_ = 1.0f;
};

}  // namespace sdlhost
