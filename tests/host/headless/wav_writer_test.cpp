// The WAV recording, read back as plain bytes: its format, its length, tones starting on the
// samples of their show times, windows cut sample-exactly, and the opening's siren.
#include "host/headless/wav_writer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "host/headless/run.hpp"
#include "show/run_show.hpp"
#include "tests/host/headless/wav_reading.hpp"
#include "tests/support/recording.hpp"
#include "tests/support/scratch_dir.hpp"

namespace headless {
namespace {

using screen::FromSeconds;
using screen::ShowTime;
using sound::SampleAt;

class WavWriterTest : public ::testing::Test {
 protected:
  // Records `show` over `window`; `rec` sees the same run.
  std::vector<std::int16_t> Record(RecordingWindow window, const std::function<void()>& show,
                                   testing_support::Recording& rec,
                                   std::vector<ScriptedKey> keys = {},
                                   std::int64_t* tonesReceived = nullptr) {
    const std::string path = dir_ + "/rec.wav";
    HeadlessHost host(std::move(keys), window.until);
    WavWriter wav(window);
    std::string reason;
    EXPECT_TRUE(wav.Open(path, reason)) << reason;
    host.AddRecorder(wav);
    host.AddRecorder(rec);
    end_ = RunHeadless(host, {}, show).endTime;
    EXPECT_EQ(wav.error(), "");
    if (tonesReceived) *tonesReceived = wav.tonesReceived();
    std::string error;
    const auto file = testing_support::ReadWav(path, error);
    EXPECT_TRUE(file) << error;
    if (!file) return {};
    EXPECT_EQ(file->format, 1);
    EXPECT_EQ(file->channels, 1);
    EXPECT_EQ(file->sampleRate, 48000);
    EXPECT_EQ(file->bitsPerSample, 16);
    EXPECT_EQ(static_cast<std::int64_t>(file->samples.size()),
              SampleAt(window.EndOf(end_)) - SampleAt(window.from));
    return file->samples;
  }

  testing_support::ScratchDir scratch_{"wav"};
  const std::string dir_ = scratch_.path();
  ShowTime end_ = 0;
};

int Peak(const std::vector<std::int16_t>& s, std::int64_t from, std::int64_t to) {
  int peak = 0;
  for (std::int64_t i = std::max<std::int64_t>(from, 0);
       i < std::min<std::int64_t>(to, static_cast<std::int64_t>(s.size())); ++i)
    peak = std::max(peak, std::abs(static_cast<int>(s[i])));
  return peak;
}

// Waits in show time until t, polling the keyboard as the show's loops do.
void WaitUntil(ShowTime t) {
  while (screen::Current().now() < t) screen::Current().PollKey();
}

// Two tones after a silence, a gap, then a third.
void ThreeTones() {
  screen::Machine& m = screen::Current();
  WaitUntil(FromSeconds(0.1037));
  m.Tone(440, 2);  // ~110 ms
  m.Tone(1200, 1);
  WaitUntil(FromSeconds(0.5));
  m.Tone(300, 1);
  WaitUntil(FromSeconds(0.8));
}

TEST_F(WavWriterTest, TonesStartOnTheSamplesOfTheirShowTimes) {
  testing_support::Recording rec;
  const std::vector<std::int16_t> s = Record({}, ThreeTones, rec);
  ASSERT_EQ(rec.tones.size(), 3u);
  const std::int64_t first = SampleAt(rec.tones[0].start);
  const std::int64_t third = SampleAt(rec.tones[2].start);
  const std::int64_t secondEnd = SampleAt(rec.tones[1].start + rec.tones[1].duration);
  EXPECT_EQ(SampleAt(rec.tones[1].start), SampleAt(rec.tones[0].start + rec.tones[0].duration));
  // Silence to the very sample before the first tone, sound right after its start.
  EXPECT_EQ(Peak(s, 0, first), 0);
  EXPECT_GT(Peak(s, first, first + 3), 100);
  // The gap: quiet once the second tone has faded, until the third starts.
  EXPECT_LE(Peak(s, secondEnd + 4800, third), 1);
  EXPECT_GT(Peak(s, third, third + 3), 100);
  // Each tone at its pitch: the square wave changes sign twice a cycle.
  auto signChanges = [&s](std::int64_t a, std::int64_t b) {
    int n = 0;
    for (std::int64_t i = a + 1; i < b; ++i) n += (s[i] >= 0) != (s[i - 1] >= 0);
    return n;
  };
  const std::int64_t boundary = SampleAt(rec.tones[1].start);
  EXPECT_NEAR(signChanges(boundary - 4800, boundary), 2.0 * 440 / 10, 2);
  EXPECT_NEAR(signChanges(boundary, boundary + 2400), 2.0 * 1200 / 20, 2);
}

TEST_F(WavWriterTest, AWindowHoldsTheSameSamplesAsTheWholeRecording) {
  testing_support::Recording whole;
  const std::vector<std::int16_t> all = Record({}, ThreeTones, whole);
  struct Case {
    const char* what;
    double from;
    std::optional<double> until;
  } cases[] = {
      {"from inside the first tone", 0.15, std::nullopt},
      {"until inside the first tone", 0.0, 0.17},
      {"around the gap", 0.2004, 0.61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RecordingWindow window{FromSeconds(c.from),
                                 c.until ? std::optional(FromSeconds(*c.until)) : std::nullopt};
    testing_support::Recording rec;
    const std::vector<std::int16_t> part = Record(window, ThreeTones, rec);
    const std::int64_t offset = SampleAt(window.from);
    ASSERT_LE(offset + static_cast<std::int64_t>(part.size()),
              static_cast<std::int64_t>(all.size()));
    EXPECT_TRUE(std::equal(part.begin(), part.end(), all.begin() + offset));
  }
}

TEST_F(WavWriterTest, TheSirenIsItsSixHundredSeventyTonesBackToBack) {
  std::string fault;
  testing_support::Recording rec;
  std::int64_t received = 0;
  const std::vector<std::int16_t> s =
      Record({0, FromSeconds(6.5)}, show::RunShow, rec, *hostcommon::ParseKeyScript("4:Esc", fault),
             &received);
  ASSERT_EQ(rec.tones.size(), 670u);
  EXPECT_EQ(received, 670);
  const std::int64_t first = SampleAt(rec.tones.front().start);
  const std::int64_t last = SampleAt(rec.tones.back().start + rec.tones.back().duration);
  EXPECT_GT(rec.tones.front().start, FromSeconds(4));
  EXPECT_NEAR(screen::ToSeconds(rec.tones.back().start + rec.tones.back().duration -
                                rec.tones.front().start),
              670 * 0.03 * 65536 / 1193180.0, 1e-3);
  EXPECT_EQ(Peak(s, 0, first), 0);
  // Sounding all along, without a dropout of even 5 ms.
  for (std::int64_t at = first; at + 240 <= last; at += 240)
    ASSERT_GT(Peak(s, at, at + 240), 1000) << "at sample " << at;
  EXPECT_LE(Peak(s, last + 4800, static_cast<std::int64_t>(s.size())), 1);
}

}  // namespace
}  // namespace headless
