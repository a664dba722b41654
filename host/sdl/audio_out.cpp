// The SDL audio device fed from the tone synthesiser, with the queue's lateness kept in bounds,
// open only while there is sound to play.
#include "host/sdl/audio_out.hpp"

#include <SDL.h>

#include <algorithm>
#include <span>

#include "host/sdl/alsa_quiet.hpp"
#include "host/sdl/audio_plan.hpp"

namespace sdlhost {
namespace {

// The device's buffer: 10 ms, a whole number of milliseconds so that drivers which sleep per
// buffer (SDL's disk writer) keep the pace of the wall clock.
constexpr int kDeviceBuffer = 480;
// Show time is rendered in pieces of at least 2 ms.
constexpr std::int64_t kChunk = 96;
// How long the device is kept open after its queue ran dry with nothing more to hear: the last
// buffers it took are still being played by the sound system behind it.
constexpr auto kPlayOut = std::chrono::milliseconds(100);

SDL_AudioDeviceID OpenDefaultDevice() {
  SDL_AudioSpec want{};
  want.freq = sound::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kDeviceBuffer;
  // No changes allowed: SDL converts to whatever the device takes.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device != 0) SDL_PauseAudioDevice(device, 0);
  return device;
}

}  // namespace

std::unique_ptr<AudioOut> AudioOut::Open(std::string& error) {
  QuietAlsa();  // without a sound card, the failure is said once, by the player
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // A driver that lists its devices says there is one without opening it (opening and closing
  // one costs tens of milliseconds at the start); one that lists none, or cannot list them, may
  // still have a default device, so that is opened once to learn whether it is there, and closed
  // until the first tone.
  if (SDL_GetNumAudioDevices(0) > 0) return std::unique_ptr<AudioOut>(new AudioOut());
  const SDL_AudioDeviceID device = OpenDefaultDevice();
  if (device == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_CloseAudioDevice(device);
  return std::unique_ptr<AudioOut>(new AudioOut());
}

AudioOut::~AudioOut() {
  CloseDevice();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOut::OpenDevice() {
  if (device_ == 0) device_ = OpenDefaultDevice();
  quietSince_.reset();
  return device_ != 0;
}

void AudioOut::CloseDevice() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  quietSince_.reset();
}

void AudioOut::Feed(screen::ShowTime now, WallClock::time_point nowOnTheWall,
                    WallClock::time_point wall) {
  const std::int64_t end = sound::SampleAt(now);
  const std::int64_t pending = end - next_;
  if (synth_.SilentFrom(next_)) {
    // Nothing to hear: the samples are skipped (the synth starts from rest at the next tone,
    // which is where a quiet synth is), and the device closes once it has played out.
    next_ = std::max(next_, end);
    if (device_ == 0) return;
    if (SDL_GetQueuedAudioSize(device_) > 0)
      quietSince_.reset();
    else if (!quietSince_)
      quietSince_ = wall;
    else if (wall - *quietSince_ >= kPlayOut)
      CloseDevice();
    return;
  }
  // Sound to come opens the device: a tone just queued (the show queues each at or before its
  // show time and runs ahead of the wall clock, so this is before it is due), or one that a
  // pause cut. A device that cannot be opened leaves the tones unheard rather than late.
  if (!OpenDevice()) {
    synth_ = sound::ToneSynth();
    next_ = std::max(next_, end);
    return;
  }
  if (pending < kChunk) return;

  // When the next sample is due on the wall clock, in samples from the present.
  const auto nextDue = nowOnTheWall - std::chrono::nanoseconds(pending * screen::kNanosPerSecond /
                                                               sound::kSampleRate);
  const std::int64_t dueIn =
      std::chrono::duration_cast<std::chrono::nanoseconds>(nextDue - wall).count() *
      sound::kSampleRate / screen::kNanosPerSecond;
  const auto queued = static_cast<std::int64_t>(SDL_GetQueuedAudioSize(device_) / sizeof(float));
  // The samples at hand hold sound (quiet stretches were skipped above): none is dropped unless
  // the stream has fallen hopelessly behind.
  const AudioPlan plan = PlanAudio(queued - dueIn, pending, false);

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
  CloseDevice();
}

void AudioOut::Restart(screen::ShowTime from) {
  CloseDevice();
  synth_ = sound::ToneSynth();
  next_ = sound::SampleAt(from);
}

}  // namespace sdlhost
