// The tone synthesiser: sample-exact tone boundaries, phase continuity, band limiting, level.
#include "host/sound/tone_synth.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "screen/clock.hpp"

namespace sound {
namespace {

using screen::FromSeconds;
using screen::ToneEvent;

std::vector<float> Render(const std::vector<ToneEvent>& tones, std::size_t samples,
                          std::size_t chunk = 0) {
  ToneSynth synth;
  for (const ToneEvent& t : tones) synth.Add(t);
  std::vector<float> out(samples);
  if (chunk == 0) chunk = samples;
  for (std::size_t at = 0; at < samples; at += chunk)
    synth.Render(static_cast<std::int64_t>(at),
                 std::span<float>(out).subspan(at, std::min(chunk, samples - at)));
  return out;
}

// Magnitude of frequency `hz` in `x` (Goertzel), normalised to a sine's amplitude.
double Magnitude(const std::vector<float>& x, double hz, std::size_t from, std::size_t to) {
  const double w = 2 * 3.14159265358979 * hz / kSampleRate;
  double s1 = 0, s2 = 0;
  for (std::size_t i = from; i < to; ++i) {
    const double s = static_cast<double>(x[i]) + 2 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
  return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(to - from);
}

TEST(ToneSynth, AShortToneSoundsOnTheSamplesOfItsShowTimes) {
  const ToneEvent tone{FromSeconds(0.1), screen::TicksToShowTime(0.03f), 800};
  EXPECT_EQ(SampleAt(tone.start), 4800);
  EXPECT_EQ(SampleAt(tone.start + tone.duration) - SampleAt(tone.start), 79);  // ~1.65 ms
  const std::vector<float> out = Render({tone}, 9600);
  for (int i = 0; i < 4800; ++i) ASSERT_EQ(out[i], 0.0f) << i;
  EXPECT_NE(out[4801], 0.0f);
  float tail = 0;
  for (int i = 4800 + 79 + 480; i < 9600; ++i) tail = std::max(tail, std::fabs(out[i]));
  EXPECT_LT(tail, 0.01f);  // silent again within ~10 ms of the end
}

TEST(ToneSynth, RenderingInChunksGivesTheSameSamples) {
  const std::vector<ToneEvent> tones = {{FromSeconds(0.01), FromSeconds(0.2), 440},
                                        {FromSeconds(0.21), FromSeconds(0.05), 97}};
  const std::vector<float> whole = Render(tones, 24000);
  for (std::size_t chunk : {1u, 7u, 480u, 1031u}) EXPECT_EQ(Render(tones, 24000, chunk), whole);
}

TEST(ToneSynth, GaplessTonesContinueThePhase) {
  // Two back-to-back tones of one pitch sound exactly like one tone of their joint length.
  const ToneEvent one{FromSeconds(0.01), FromSeconds(0.1), 523};
  const ToneEvent a{FromSeconds(0.01), FromSeconds(0.037), 523};
  const ToneEvent b{FromSeconds(0.047), FromSeconds(0.063), 523};
  const std::vector<float> joined = Render({a, b}, 7200), single = Render({one}, 7200);
  for (std::size_t i = 0; i < joined.size(); ++i) ASSERT_NEAR(joined[i], single[i], 1e-5f) << i;
}

TEST(ToneSynth, HighTonesDoNotAlias) {
  // A naive 7 kHz square folds its 7th harmonic (49 kHz) down to 1 kHz at 1/7 of the
  // fundamental (-17 dB); band-limited, the fold-down is far below that.
  const std::vector<float> out = Render({{0, FromSeconds(1.0), 7000}}, 48000);
  const double fundamental = Magnitude(out, 7000, 4800, 48000);
  EXPECT_GT(fundamental, 0.1);
  EXPECT_LT(Magnitude(out, 1000, 4800, 48000), fundamental / 300);
}

TEST(ToneSynth, PeaksNearMinus12DbfsWithoutDcOrClicks) {
  const std::vector<float> out = Render({{FromSeconds(0.05), FromSeconds(0.5), 200}}, 48000);
  float peak = 0;
  double mean = 0;
  for (std::size_t i = 2400 + 2400; i < 2400 + 24000; ++i) {
    peak = std::max(peak, std::fabs(out[i]));
    mean += static_cast<double>(out[i]);
  }
  mean /= 24000 - 2400;
  EXPECT_GT(peak, 0.18f);
  EXPECT_LT(peak, 0.36f);
  EXPECT_NEAR(mean, 0.0, 0.01);
  // Sound fades in where it starts: no jump like a hard switch-on.
  float startJump = 0;
  for (int i = 2400; i < 2400 + 48; ++i)
    startJump = std::max(startJump, std::fabs(out[i + 1] - out[i]));
  EXPECT_LT(startJump, 0.02f);
  // And fades out where it stops, rather than being cut.
  float after = 0;
  for (int i = 26400; i < 26400 + 24; ++i) after = std::max(after, std::fabs(out[i]));
  EXPECT_GT(after, 0.3f * peak);
}

TEST(ToneSynth, PcmConversionClips) {
  EXPECT_EQ(ToPcm16(0.0f), 0);
  EXPECT_EQ(ToPcm16(1.5f), 32767);
  EXPECT_EQ(ToPcm16(-2.0f), -32767);
  EXPECT_EQ(ToPcm16(0.5f), 16384);
}

}  // namespace
}  // namespace sound
