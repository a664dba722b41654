#include "host/sound/tone_synth.hpp"

#include <algorithm>
#include <cmath>

namespace sound {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kLevel = 0.25f;  // -12 dBFS
// One-pole coefficients at 48 kHz.
const float kGateStep = static_cast<float>(1.0 - std::exp(-1.0 / (0.001 * kSampleRate)));
const float kHighPass = static_cast<float>(std::exp(-2.0 * kPi * 20.0 / kSampleRate));
const float kLowPass = static_cast<float>(1.0 - std::exp(-2.0 * kPi * 5000.0 / kSampleRate));

// The PolyBLEP residual at phase t (cycles) for a step at phase 0, with dt cycles per sample.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

std::int64_t SampleAt(screen::ShowTime t) {
  // Rounded to the nearest sample; exact in integers.
  __extension__ const __int128 scaled = static_cast<__int128>(t) * kSampleRate;
  const std::int64_t q =
      static_cast<std::int64_t>((scaled + screen::kNanosPerSecond / 2) / screen::kNanosPerSecond);
  return t >= 0 ? q : 0;
}

void ToneSynth::Add(const screen::ToneEvent& tone) {
  const std::int64_t begin = SampleAt(tone.start);
  const std::int64_t end = SampleAt(tone.start + tone.duration);
  if (end <= begin) return;
  const double hz = std::clamp(tone.hz, 0, kSampleRate / 2);
  tones_.push_back({begin, end, hz / kSampleRate});
}

float ToneSynth::Next(std::int64_t n) {
  while (!tones_.empty() && tones_.front().end <= n) tones_.pop_front();
  const bool sounding =
      !tones_.empty() && tones_.front().begin <= n && tones_.front().increment > 0;
  if (sounding) increment_ = tones_.front().increment;

  // The square wave of the tone sounding now, or of the last one while the gate closes.
  double wave = 0;
  if (increment_ > 0) {
    const double dt = increment_;
    wave = phase_ < 0.5 ? 1.0 : -1.0;
    wave += PolyBlep(phase_, dt);
    // The falling edge's phase, wrapped into [0, 1): phase_ is in [0, 1), so this is
    // fmod(phase_ + 0.5, 1.0) without the library call (the subtraction is exact).
    const double half = phase_ + 0.5;
    wave -= PolyBlep(half >= 1.0 ? half - 1.0 : half, dt);
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
  }
  gate_ += ((sounding ? 1.0f : 0.0f) - gate_) * kGateStep;
  const float raw = static_cast<float>(wave) * gate_ * kLevel;
  // DC blocker, then the small speaker's roll-off.
  const float hp = raw - highPassX_ + kHighPass * highPassY_;
  highPassX_ = raw;
  highPassY_ = hp;
  lowPass_ += (hp - lowPass_) * kLowPass;
  return lowPass_;
}

void ToneSynth::Render(std::int64_t first, std::span<float> out) {
  if (first != next_) {
    gate_ = highPassX_ = highPassY_ = lowPass_ = 0;
    phase_ = 0;
  }
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = Next(first + static_cast<std::int64_t>(i));
  next_ = first + static_cast<std::int64_t>(out.size());
}

bool ToneSynth::SilentFrom(std::int64_t n) const {
  const bool toneAhead =
      std::any_of(tones_.begin(), tones_.end(), [n](const Scheduled& t) { return t.end > n; });
  return !toneAhead && gate_ < 1e-4f && std::fabs(lowPass_) < 1e-4f;
}

std::int16_t ToPcm16(float sample) {
  const float scaled = std::clamp(sample, -1.0f, 1.0f) * 32767.0f;
  return static_cast<std::int16_t>(std::lrint(scaled));
}

}  // namespace sound
