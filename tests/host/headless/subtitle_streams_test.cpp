// The video's subtitle streams, as ffprobe and ffmpeg see them: one per language, tagged lit and
// eng (mov_text in MP4, WebVTT in WebM), English the default, starting at 0 with the picture; and
// extracted back (as the README says, too) they are the captions of the WebVTT files the capture
// tool writes for the same window, one at a time, to the millisecond and character. And how
// overlapping captions become one at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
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

// The README's lines that take the English stream out of each container as a WebVTT file a
// browser renders right.
constexpr const char* kExtractMp4 =
    "ffmpeg -v error -i show.mp4 -map 0:s:1 -f webvtt - | "
    "sed '/-->/!{s/&/\\&amp;/g;s/</\\&lt;/g;s/>/\\&gt;/g}' > show.en.vtt";
constexpr const char* kExtractWebm =
    "ffmpeg -v error -copyts -i show.webm -map 0:s:1 -c:s copy show.en.vtt";

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SubtitleStreams, TheVideoCarriesEachLanguageAndGivesItsCuesBack) {
  const char* path = std::getenv("PATH");
  const auto ffmpeg = hostcommon::FindOnPath("ffmpeg", path ? path : "");
  const auto ffprobe = hostcommon::FindOnPath("ffprobe", path ? path : "");
  if (!ffmpeg || !ffprobe) GTEST_SKIP() << "ffmpeg and ffprobe are not installed";
  const std::string readme = ReadText(std::string(SOURCE_DIR) + "/README.md");
  const testing_support::ScratchDir scratch("subtitles");
  // The end of the ticker, the credit and the controls after "?", the start of the flight.
  const std::string run = std::string(CAPTURE_TOOL) +
                          " --seed 5 --keys '4:? 6:x 14:Esc' --from 3.5 --until 6.5 --subtitles " +
                          scratch.Path("s.vtt");
  for (const char* video : {"show.mp4", "show.webm"}) {
    SCOPED_TRACE(video);
    const std::string file = scratch.Path(video);
    const auto made =
        testing_support::RunCommand(std::string(run).append(" --video ").append(file));
    ASSERT_EQ(made.status, 0) << made.output;
    const bool webm = std::string(video).ends_with(".webm");
    const std::string codec = webm ? "webvtt" : "mov_text";
    // Each language tagged; English the default stream.
    std::string probe = *ffprobe;
    probe += " -v error -select_streams s -show_entries";
    probe += " stream=codec_name:stream_tags=language:stream_disposition=default";
    probe.append(" -of csv=p=0 ").append(file);
    std::string want = codec;
    want.append(",0,lit\n").append(codec).append(",1,eng\n");
    EXPECT_EQ(testing_support::RunCommand(probe).output, want);
    // The picture and the captions start together at 0.
    for (const char* stream : {"v:0", "s:0", "s:1"}) {
      std::string first = *ffprobe;
      first.append(" -v error -select_streams ").append(stream);
      first.append(" -show_entries packet=pts_time -read_intervals %+#1 -of csv=p=0 ");
      first.append(file);
      EXPECT_EQ(testing_support::RunCommand(first).output, "0.000000\n") << stream;
    }
    for (const char* language : {"lt", "en"}) {
      const std::vector<Caption> written =
          ReadCues(scratch.Path(std::string("s.") + language + ".vtt"));
      ASSERT_EQ(written.size(), 4u);  // the ticker, the caption, the credit, the controls
      const std::string back = scratch.Path(std::string("back.") + language + ".vtt");
      std::string extract = *ffmpeg;
      extract.append(" -v error -y -i ").append(file).append(" -map 0:s:");
      extract.append(std::string(language) == "lt" ? "0" : "1").append(webm ? " -c:s copy" : "");
      extract.append(" -f webvtt ").append(back);
      if (webm) extract.insert(extract.find(" -i "), " -copyts");
      const auto extracted = testing_support::RunCommand(extract);
      ASSERT_EQ(extracted.status, 0) << extracted.output;
      EXPECT_EQ(ReadCues(back), headless::OneAtATime(written)) << language;
    }
    // As the README says to take the English out: the same cues, "<" and ">" escaped.
    const char* readmeLine = webm ? kExtractWebm : kExtractMp4;
    EXPECT_NE(readme.find(readmeLine), std::string::npos) << readmeLine;
    const std::string out = scratch.Path("show.en.vtt");
    std::remove(out.c_str());
    const auto extracted =
        testing_support::RunCommand("cd " + scratch.Path("") + " && " + readmeLine);
    ASSERT_EQ(extracted.status, 0) << extracted.output;
    EXPECT_EQ(ReadCues(out), headless::OneAtATime(ReadCues(scratch.Path("s.en.vtt"))));
    const std::string text = ReadText(out);
    EXPECT_NE(text.find("Controls: \u2190, \u2192, &lt;Esc&gt;."), std::string::npos) << text;
    EXPECT_EQ(text.find('<'), std::string::npos) << text;
  }
}

TEST(SubtitleStreams, OverlappingCaptionsBecomePiecesOfAtMostTwoLines) {
  struct Case {
    const char* what;
    std::vector<Caption> captions;  // in order of start
    std::vector<Caption> pieces;
  };
  const std::vector<Case> cases = {
      {"apart or one after another, they stay as they are",
       {{0, 10, "a"}, {10, 20, "b"}, {30, 40, "a"}},
       {{0, 10, "a"}, {10, 20, "b"}, {30, 40, "a"}}},
      {"two lines on together are one piece, in order of start",
       {{0, 50, "a"}, {20, 80, "b"}},
       {{0, 20, "a"}, {20, 50, "a\nb"}, {50, 80, "b"}}},
      // Three lines: the newest ("c", begun at 20) on the first page with the one that fits
      // beside it; the piece's 20 ms shared between the pages, which turn on a frame (33 ms).
      {"more than two lines are pages, the newest first",
       {{0, 50, "a"}, {0, 50, "b"}, {20, 40, "c"}},
       {{0, 20, "a\nb"}, {20, 33, "a\nc"}, {33, 40, "b"}, {40, 50, "a\nb"}}},
      // The opening's ticker (two lines) and its line under it begin together: the ticker first,
      // then the line; the siren comes in beside the line at once, the ticker after it.
      {"a two-line caption keeps its page",
       {{0, 100, "t1\nt2"}, {0, 100, "n"}, {40, 60, "s"}},
       {{0, 33, "t1\nt2"}, {33, 40, "n"}, {40, 50, "n\ns"}, {50, 83, "t1\nt2"}, {83, 100, "n"}}},
      {"a piece too short for its pages keeps those that reach a frame",
       {{0, 1, "a\nb"}, {0, 1, "c"}},
       {{0, 1, "c"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(headless::OneAtATime(c.captions), c.pieces) << c.what;
}

// Readers sort cues by start and, of two that start together, put the one ending later first
// (the W3C parser does; a strict reader keeps the file's order): the file is written in that
// order, so that both read the same list.
TEST(SubtitleFiles, CuesThatStartTogetherAreWrittenTheLongerFirst) {
  const std::string vtt =
      headless::WebVtt({{103, 4089, "short"}, {103, 4108, "long"}, {50, 60, "first"}});
  const auto first = vtt.find("first");
  const auto longer = vtt.find("long");
  const auto shorter = vtt.find("short");
  EXPECT_LT(first, longer) << vtt;
  EXPECT_LT(longer, shorter) << vtt;
}

}  // namespace
