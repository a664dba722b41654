// The video's subtitle streams, as ffprobe and ffmpeg see them: one per language, tagged lit and
// eng (mov_text in MP4, WebVTT in WebM), and extracted back they are the captions of the WebVTT
// files the capture tool writes for the same window, one at a time, to the millisecond and
// character, timed as the picture is. And how overlapping captions become one at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/common/child_process.hpp"
#include "host/headless/webvtt.hpp"
#include "tests/host/headless/vtt_reading.hpp"
#include "tests/support/run_command.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using headless::Caption;

std::vector<Caption> ReadCues(const std::string& path, long long shiftMs = 0) {
  return testing_support::ReadVtt(path, shiftMs).cues;
}

TEST(SubtitleStreams, TheVideoCarriesEachLanguageAndGivesItsCuesBack) {
  const char* path = std::getenv("PATH");
  const auto ffmpeg = hostcommon::FindOnPath("ffmpeg", path ? path : "");
  const auto ffprobe = hostcommon::FindOnPath("ffprobe", path ? path : "");
  if (!ffmpeg || !ffprobe) GTEST_SKIP() << "ffmpeg and ffprobe are not installed";
  const testing_support::ScratchDir scratch("subtitles");
  // The end of the ticker, the credit and the controls after "?", the start of the flight.
  const std::string run = std::string(CAPTURE_TOOL) +
                          " --seed 5 --keys '4:? 6:x 14:Esc' --from 3.5 --until 6.5 --subtitles " +
                          scratch.Path("s.vtt");
  for (const char* video : {"v.mp4", "v.webm"}) {
    SCOPED_TRACE(video);
    const std::string file = scratch.Path(video);
    const auto made =
        testing_support::RunCommand(std::string(run).append(" --video ").append(file));
    ASSERT_EQ(made.status, 0) << made.output;
    const bool webm = std::string(video).ends_with(".webm");
    const std::string codec = webm ? "webvtt" : "mov_text";
    std::string probe = *ffprobe;
    probe += " -v error -select_streams s -show_entries stream=codec_name:stream_tags=language";
    probe += " -of csv=p=0 " + file;
    std::string streams = codec;
    streams.append(",lit\n").append(codec).append(",eng\n");
    EXPECT_EQ(testing_support::RunCommand(probe).output, streams);
    // The picture's first frame is the recording's start (WebM may shift every stream alike).
    std::string start = *ffprobe;
    start += " -v error -select_streams v:0 -show_entries stream=start_time -of csv=p=0 " + file;
    const double pictureStart = std::stod(testing_support::RunCommand(start).output);
    for (const char* language : {"lt", "en"}) {
      const std::vector<Caption> written =
          ReadCues(scratch.Path(std::string("s.") + language + ".vtt"));
      ASSERT_EQ(written.size(), 4u);  // the ticker, the caption, the credit, the controls
      const std::string back = scratch.Path(std::string("back.") + language + ".vtt");
      std::string extract = *ffmpeg;
      extract.append(" -v error -y -copyts -i ").append(file).append(" -map 0:s:");
      extract.append(std::string(language) == "lt" ? "0" : "1").append(webm ? " -c:s copy" : "");
      extract.append(" -f webvtt ").append(back);
      const auto extracted = testing_support::RunCommand(extract);
      ASSERT_EQ(extracted.status, 0) << extracted.output;
      EXPECT_EQ(ReadCues(back, std::llround(pictureStart * 1000)), headless::OneAtATime(written))
          << language;
    }
  }
}

TEST(SubtitleStreams, OverlappingCaptionsBecomePiecesOfEveryLineOnInOrderOfStart) {
  // a:   [0 ........ 50)
  // b:        [20 ........... 80)
  // c:        [20 ... 40)           d: [90 ... 100)
  const std::vector<Caption> captions = {
      {0, 50, "a"}, {20, 80, "b"}, {20, 40, "c"}, {90, 100, "d"}};
  EXPECT_EQ(
      headless::OneAtATime(captions),
      (std::vector<Caption>{
          {0, 20, "a"}, {20, 40, "a\nb\nc"}, {40, 50, "a\nb"}, {50, 80, "b"}, {90, 100, "d"}}));
  // Apart or one after another, they stay as they are.
  const std::vector<Caption> apart = {{0, 10, "a"}, {10, 20, "b"}, {30, 40, "a"}};
  EXPECT_EQ(headless::OneAtATime(apart), apart);
}

}  // namespace
