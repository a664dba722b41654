// The SDL audio device fed from the tone synthesiser, with the queue's lateness kept in bounds.
#include "host/sdl/audio_out.hpp"

#include <SDL.h>

#include <algorithm>
#include <span>

#include "host/sdl/audio_plan.hpp"

namespace sdlhost {
namespace {

// The device's buffer: 10 ms, a whole number of milliseconds so that drivers which sleep per
// buffer (SDL's disk writer) keep the pace of the wall clock.
constexpr int kDeviceBuffer = 480;
// Show time is rendered in pieces of at least 2 ms.
constexpr std::int64_t kChunk = 96;

}  // namespace

std::unique_ptr<AudioOut> AudioOut::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = sound::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kDeviceBuffer;
  // No changes allowed: SDL converts to whatever the device takes.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(device, 0);
  return std::unique_ptr<AudioOut>(new AudioOut(device));
}

AudioOut::~AudioOut() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOut::Feed(screen::ShowTime now, WallClock::time_point nowOnTheWall,
                    WallClock::time_point wall) {
  const std::int64_t end = sound::SampleAt(now);
  const std::int64_t pending = end - next_;
  if (pending < kChunk) return;

  // When the next sample is due on the wall clock, in samples from the present.
  const auto nextDue = nowOnTheWall - std::chrono::nanoseconds(pending * screen::kNanosPerSecond /
                                                               sound::kSampleRate);
  const std::int64_t dueIn =
      std::chrono::duration_cast<std::chrono::nanoseconds>(nextDue - wall).count() *
      sound::kSampleRate / screen::kNanosPerSecond;
  const auto queued = static_cast<std::int64_t>(SDL_GetQueuedAudioSize(device_) / sizeof(float));
  const AudioPlan plan = PlanAudio(queued - dueIn, pending, synth_.SilentFrom(next_));

  buffer_.resize(static_cast<std::size_t>(std::max(plan.silence, pending)));
  if (plan.silence > 0) {
    std::fill_n(buffer_.begin(), plan.silence, 0.0f);
    Queue(buffer_.data(), plan.silence);
  }
  // Dropped samples are still rendered, so that the synth's filters and phase run on.
  synth_.Render(next_, std::span<float>(buffer_.data(), static_cast<std::size_t>(pending)));
  Queue(buffer_.data() + plan.drop, pending - plan.drop);
  next_ = end;
}

void AudioOut::Queue(float* samples, std::int64_t count) {
  if (count <= 0) return;
  if (volume_ != 1.0f)
    for (std::int64_t i = 0; i < count; ++i) samples[i] *= volume_;
  SDL_QueueAudio(device_, samples, static_cast<Uint32>(count * sizeof(float)));
}

void AudioOut::Silence() {
  SDL_ClearQueuedAudio(device_);
}

void AudioOut::Restart(screen::ShowTime from) {
  SDL_ClearQueuedAudio(device_);
  synth_ = sound::ToneSynth();
  next_ = sound::SampleAt(from);
}

}  // namespace sdlhost
