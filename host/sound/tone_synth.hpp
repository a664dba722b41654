// The speaker's sound: the tone schedule rendered as a band-limited square wave at 48 kHz.
// Shared by every host that makes sound (desktop, WAV and video recording, browser).
//
// Sample n sounds at show time n / 48000 s: a tone starts and ends on the samples of its show
// times, whatever the order or size of the render calls, so the sound cannot drift. The wave is
// phase continuous from tone to tone, band-limited with PolyBLEP so high tones do not alias,
// gated with a ~1 ms ramp where sound starts or stops (no clicks), DC-free (a high-pass near
// 20 Hz) and softened like a small speaker (a gentle low-pass near 5 kHz), peaking near -12 dBFS.
#pragma once

#include <cstdint>
#include <deque>
#include <span>

#include "screen/speaker.hpp"

namespace sound {

inline constexpr int kSampleRate = 48000;

// The sample at which show time t falls: round(t * 48000 / 1e9).
std::int64_t SampleAt(screen::ShowTime t);

class ToneSynth {
 public:
  // Tones arrive in the order the speaker queued them (non-decreasing start times).
  void Add(const screen::ToneEvent& tone);
  // Renders samples [first, first + out.size()); successive calls continue where the last
  // ended (a call that starts elsewhere restarts the filters from rest).
  void Render(std::int64_t first, std::span<float> out);
  // True when nothing is sounding at or after sample n and the output has settled.
  bool SilentFrom(std::int64_t n) const;
  std::size_t pendingTones() const { return tones_.size(); }

 private:
  struct Scheduled {
    std::int64_t begin;  // first sample of the tone
    std::int64_t end;    // first sample after it
    double increment;    // cycles per sample
  };
  float Next(std::int64_t n);

  std::deque<Scheduled> tones_;
  std::int64_t next_ = -1;  // the sample the next Render is expected to start at
  double phase_ = 0;        // in cycles, [0, 1)
  double increment_ = 0;    // of the tone last sounding
  float gate_ = 0;
  float highPassX_ = 0, highPassY_ = 0;
  float lowPass_ = 0;
};

// Float samples to 16-bit signed, clipped.
std::int16_t ToPcm16(float sample);

}  // namespace sound
