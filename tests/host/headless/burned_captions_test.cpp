// Captions burned into the video with ffmpeg's `subtitles` filter, from the video's own English
// stream, change on the very frame where the picture's change that makes each cue boundary is
// first seen: the present that shows or takes away a line's words, or the first or last tone of
// the siren (read from the trace), lands on the first video frame at or after it. The captions
// are drawn over a blank picture with the video's own frame times, so each frame's caption area
// holds the caption alone and any change in it is the caption's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "host/common/child_process.hpp"
#include "host/headless/video_frames.hpp"
#include "host/headless/webvtt.hpp"
#include "screen/clock.hpp"
#include "tests/host/headless/vtt_reading.hpp"
#include "tests/support/run_command.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

// The area of the 1280x960 video where the captions are drawn, read small.
constexpr int kAreaWidth = 320, kAreaHeight = 60;
constexpr std::size_t kAreaBytes = std::size_t{kAreaWidth} * kAreaHeight;

struct Events {
  std::vector<double> presents;                  // seconds of show time
  std::vector<std::pair<double, double>> tones;  // start, end
};

Events ReadTrace(const std::string& path) {
  std::ifstream in(path);
  Events events;
  for (std::string line; std::getline(in, line);) {
    double t = 0;
    if (std::sscanf(line.c_str(), "{\"t\":%lf", &t) != 1) continue;
    const std::size_t ticks = line.find("\"ticks\":");
    if (line.find("\"ev\":\"present\"") != std::string::npos)
      events.presents.push_back(t);
    else if (line.find("\"ev\":\"tone\"") != std::string::npos && ticks != std::string::npos)
      events.tones.emplace_back(t, t + std::stod(line.substr(ticks + 8)) * screen::kTickSeconds);
  }
  return events;
}

// The first frame of a video that starts at show time `from` showing the screen as it is at t.
std::int64_t FrameOf(double t, double from) {
  return headless::FirstVideoFrameFrom(std::llround((t - from) * 1e9));
}

// The caption area of every frame of `video` with its English stream burned in.
std::vector<std::string> BurnedFrames(const std::string& ffmpeg, const std::string& video) {
  std::string command = ffmpeg + " -v error -i " + video + " -vf 'drawbox=t=fill:c=black," +
                        "subtitles=" + video +
                        ":si=1,crop=1280:240:0:720,scale=" + std::to_string(kAreaWidth) + ":" +
                        std::to_string(kAreaHeight) + ",format=gray' -f rawvideo -";
  const auto decoded = testing_support::RunCommand(command);
  EXPECT_EQ(decoded.status, 0) << decoded.output.substr(0, 400);
  std::vector<std::string> frames;
  for (std::size_t at = 0; at + kAreaBytes <= decoded.output.size(); at += kAreaBytes)
    frames.push_back(decoded.output.substr(at, kAreaBytes));
  EXPECT_EQ(decoded.output.size() % kAreaBytes, 0u);
  return frames;
}

struct Script {
  const char* keys;
  double from, until;
};

TEST(BurnedCaptions, ChangeOnTheFramesOfTheirPictures) {
  const char* path = std::getenv("PATH");
  const auto ffmpeg = hostcommon::FindOnPath("ffmpeg", path ? path : "");
  if (!ffmpeg) GTEST_SKIP() << "ffmpeg is not installed";
  const testing_support::ScratchDir scratch("burned");
  // The siren and the end of the ticker, from a moment between two frames of the show's own
  // refresh; the credit and the controls after "?", and the ticker's end a frame after theirs.
  const std::vector<Script> scripts = {{"4:Esc 14:Esc", 3.51, 6}, {"6:? 9:b 20:Esc", 5, 9.5}};
  for (const Script& script : scripts) {
    for (const char* video : {"show.mp4", "show.webm"}) {
      SCOPED_TRACE(std::string(script.keys) + " " + video);
      const std::string file = scratch.Path(video);
      char window[64];
      std::snprintf(window, sizeof window, " --from %.3f --until %.3f", script.from, script.until);
      const auto made = testing_support::RunCommand(
          std::string(CAPTURE_TOOL) + " --seed 7 --keys '" + script.keys + "'" + window +
          " --video " + file + " --subtitles " + scratch.Path("s.vtt") + " --trace " +
          scratch.Path("t.jsonl"));
      ASSERT_EQ(made.status, 0) << made.output;
      const Events events = ReadTrace(scratch.Path("t.jsonl"));
      const std::vector<headless::Caption> cues =
          testing_support::ReadVtt(scratch.Path("s.en.vtt")).cues;
      ASSERT_FALSE(cues.empty());

      // Where the stream's caption changes (one at a time: where more than two lines are on, it
      // pages them), and the frame that change must be seen on: at a cue's start or end, the
      // frame where its picture changes: a line's at the last present before the time (within
      // the millisecond it is written to), the siren's at its first tone's start or its last
      // tone's end; at a page's turn, the frame of its time.
      const std::vector<headless::Caption> pieces = headless::OneAtATime(cues);
      auto shown = [&pieces](std::int64_t ms) {
        for (const headless::Caption& p : pieces)
          if (p.startMs <= ms && ms < p.endMs) return p.text;
        return std::string();
      };
      std::set<std::int64_t> expected, fromPictures;
      if (!shown(0).empty()) expected.insert(0);  // on from the first frame
      for (const headless::Caption& piece : pieces) {
        for (const std::int64_t ms : {piece.startMs, piece.endMs}) {
          if (ms == 0 || shown(ms - 1) == shown(ms)) continue;  // none before the video, or unseen
          const double at = script.from + static_cast<double>(ms) / 1000;
          if (at >= script.until - 0.001) continue;  // on to the end of the video
          const auto cue = std::find_if(cues.begin(), cues.end(), [ms](const auto& c) {
            return c.startMs == ms || c.endMs == ms;
          });
          if (cue == cues.end()) {
            expected.insert(FrameOf(at, script.from));
            continue;
          }
          const bool start = cue->startMs == ms;
          double event = -1;
          if (cue->text == "[siren wailing]") {
            // The first tone start, the last tone end, within a frame before the time.
            for (const auto& [begins, ends] : events.tones) {
              const double t = start ? begins : ends;
              if (t > at - 1.0 / 60 && t < at + 0.001 && (!start || event < 0)) event = t;
            }
          } else {
            for (const double t : events.presents)
              if (t < at + 0.001) event = t;
          }
          ASSERT_GE(event, 0) << cue->text << " at " << at;
          expected.insert(FrameOf(event, script.from));
          fromPictures.insert(FrameOf(event, script.from));
        }
      }
      ASSERT_FALSE(fromPictures.empty());

      const std::vector<std::string> frames = BurnedFrames(*ffmpeg, file);
      ASSERT_GT(frames.size(), static_cast<std::size_t>(*expected.rbegin()));
      std::set<std::int64_t> seen;
      for (std::size_t k = 1; k < frames.size(); ++k)
        if (frames[k] != frames[k - 1]) seen.insert(static_cast<std::int64_t>(k));
      if (frames.front() != std::string(kAreaBytes, '\0')) seen.insert(0);
      for (const std::int64_t k : fromPictures) EXPECT_TRUE(seen.contains(k)) << "frame " << k;
      EXPECT_EQ(seen, expected);
    }
  }
}

}  // namespace
