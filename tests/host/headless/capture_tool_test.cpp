// The capture tool as users run it: exit statuses, messages, and the files it writes.
#include <gtest/gtest.h>
#include <png.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/common/child_process.hpp"
#include "tests/host/headless/gif_reading.hpp"
#include "tests/host/headless/png_reading.hpp"
#include "tests/host/headless/wav_reading.hpp"
#include "tests/support/run_command.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using Outcome = testing_support::CommandOutcome;
using testing_support::Png;
using testing_support::ReadPng;

// Runs the tool through the shell; `environment` ("NAME=value ...") is set for it alone.
Outcome RunTool(const std::string& args, const std::string& environment = "") {
  // The pieces are joined unescaped into one shell command, so callers must quote whatever the
  // shell would split or expand, as in '0.5:a 3:?'.
  return testing_support::RunCommand(environment + " " + std::string(CAPTURE_TOOL) + " " + args);
}

class CaptureTool : public ::testing::Test {
 protected:
  testing_support::ScratchDir scratch_{"capture"};
  // Must stay below scratch_: members are initialised in the order they are declared, and this one
  // reads the other.
  const std::string dir = scratch_.path();
};

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  // A file that cannot be opened yields no lines and no error here, so a caller has to check for
  // an empty result itself.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(CaptureTool, BadArgumentsPrintAUsageLineNamingTheFaultAndExit2) {
  struct Case {
    const char* args;
    const char* fault;
  } cases[] = {
      {"--bogus", "unknown option \"--bogus\""},
      {"--keys '1:Nope'", "unknown key \"Nope\""},
      {"--until soon", "--until \"soon\""},
      {"--shot 3", "--shot \"3\""},
      {"--from 5 --until 3 --gif x.gif", "--from 5 is not before --until 3"},
      {"--video show.avi", "--video \"show.avi\" does not end in .mp4 or .webm"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunTool(c.args);
    // Status 2 means the arguments were refused; the tests below expect 1 when the run cannot do
    // its work and 3 when it hits the time limit.
    EXPECT_EQ(o.status, 2) << c.args;
    EXPECT_NE(o.output.find("usage: drelvanomira-capture"), std::string::npos) << o.output;
    EXPECT_NE(o.output.find(c.fault), std::string::npos) << o.output;
  }
}

TEST_F(CaptureTool, HelpExplainsEveryOptionWithExamples) {
  const Outcome o = RunTool("--help");
  EXPECT_EQ(o.status, 0);
  for (const char* text :
       {"usage: drelvanomira-capture", "Examples:", "--from T", "--until T", "--gif FILE",
        "--gif-min-delay CS", "--wav FILE", "--video FILE", "--keys \"4:Esc 14:Esc\""})
    EXPECT_NE(o.output.find(text), std::string::npos) << text;
}

TEST_F(CaptureTool, AnUnwritableFileNamesItsPathAndReasonAndExits1) {
  // Each entry ends in the exact text that goes before the path: a space for most, but the time
  // and colon for --shot, whose path belongs to the same word.
  std::vector<std::string> options = {"--shot 0.5:", "--trace ", "--gif ", "--wav "};
  const char* path = std::getenv("PATH");
  // Without ffmpeg the tool would stop with its message about ffmpeg and never get to the path, so
  // --video joins the list only where ffmpeg is found. getenv gives null when PATH is unset, hence
  // the empty string.
  if (hostcommon::FindOnPath("ffmpeg", path ? path : "")) options.push_back("--video ");
  for (const std::string& option : options) {
    // A video name must end in .mp4 or .webm, or the arguments would be refused with status 2
    // before any writing.
    const std::string missing = dir + "/no/such/dir/x" + (option == "--video " ? ".mp4" : ".out");
    std::string args = "--until 1 " + option;
    args += missing;
    const Outcome o = RunTool(args);
    EXPECT_EQ(o.status, 1) << option;
    EXPECT_NE(o.output.find("cannot write " + missing + ": No such file or directory"),
              std::string::npos)
        << o.output;
  }
}

TEST_F(CaptureTool, AVideoWithoutFfmpegOnThePathSaysSoAndExits1) {
  const std::string out = dir + "/v.mp4";
  // PATH is set to the scratch folder, which holds no ffmpeg, so the case comes out the same on
  // machines that have it installed.
  const Outcome o = RunTool("--until 1 --video " + out, "PATH=" + dir);
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.output.find("--video needs ffmpeg, which is not on PATH"), std::string::npos)
      << o.output;
  EXPECT_FALSE(std::ifstream(out).good());  // checked before the run: nothing written
}

TEST_F(CaptureTool, RecordsAGifAndAWavOfTheWindowQuietly) {
  const std::string gif = dir + "/w.gif", wav = dir + "/w.wav";
  const Outcome o = RunTool("--keys 4:Esc --from 4 --until 6.5 --gif " + gif + " --wav " + wav);
  ASSERT_EQ(o.status, 0) << o.output;
  EXPECT_EQ(o.output, "");  // no progress bar when stderr is not a terminal
  std::string error;
  const auto movie = testing_support::ReadGif(gif, error);
  ASSERT_TRUE(movie) << error;
  // The window from 4 to 6.5 is 2.5 s, or 250 hundredths, the unit in which GIF delays are
  // counted. The sound below must last as long: 2.5 * 48000 = 120000 samples.
  EXPECT_EQ(movie->TotalCs(), 250);
  EXPECT_GT(movie->frames.size(), 20u);
  const auto sound = testing_support::ReadWav(wav, error);
  ASSERT_TRUE(sound) << error;
  EXPECT_EQ(sound->samples.size(), 2.5 * 48000);
  int loud = 0;  // the siren
  // Each comparison adds 0 or 1. The sample is widened to int before abs, so even -32768 has a
  // positive counterpart.
  for (std::int16_t v : sound->samples) loud += std::abs(v) > 1000;
  EXPECT_GT(loud, 10000);
}

// The picture of a video frame, decoded by ffmpeg: 1280x960 RGB.
std::vector<std::uint8_t> VideoFrame(const std::string& ffmpeg, const std::string& path,
                                     int frame) {
  hostcommon::ChildProcess decoder;
  hostcommon::ChildProcess::Options options;
  options.out = hostcommon::ChildProcess::Output::Capture;
  // Only the output stream is read below, and it must hold nothing but pixels.
  options.err = hostcommon::ChildProcess::Output::Discard;
  std::string reason, rgb;
  // The comma inside eq(n\,60) is escaped because ffmpeg's filter syntax would take a bare one as
  // the start of the next filter. Raw rgb24 has no header: three bytes a pixel, row after row.
  if (decoder.Start(
          {ffmpeg, "-v", "error", "-i", path, "-vf", "select=eq(n\\," + std::to_string(frame) + ")",
           "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
          options, reason)) {
    // The body is empty because ReadSome itself gathers the bytes in rgb; the loop ends when it
    // reports no more. If the decoder never starts, the result is empty and the caller's size
    // check fails.
    while (decoder.ReadSome(hostcommon::ChildProcess::Stream::Out, rgb,
                            std::chrono::milliseconds(1000))) {
    }
    decoder.Wait();
  }
  return {rgb.begin(), rgb.end()};
}

std::string Probe(const std::string& ffprobe, const std::string& path, const std::string& what) {
  // The writer options drop section wrappers and field names, leaving one bare value a line. The
  // path goes to the shell unquoted, so it must hold no spaces.
  return testing_support::RunCommand(ffprobe + " -v error " + what +
                                     " -of default=noprint_wrappers=1:nokey=1 " + path)
      .output;
}

TEST_F(CaptureTool, AVideoHasSixtyFramesASecondScaledTwiceAndTheSound) {
  const char* path = std::getenv("PATH");
  const auto ffmpeg = hostcommon::FindOnPath("ffmpeg", path ? path : "");
  const auto ffprobe = hostcommon::FindOnPath("ffprobe", path ? path : "");
  if (!ffmpeg || !ffprobe) GTEST_SKIP() << "ffmpeg and ffprobe are not installed";
  for (const char* name : {"v.mp4", "v.webm"}) {
    SCOPED_TRACE(name);
    const std::string video = dir + "/" + name, shot = dir + "/at-1s.png";
    // Two seconds of the flight, and a shot of the moment one second in.
    std::string args = "--keys '4:Esc 14:Esc' --from 8 --until 10 --video " + video;
    args += " --shot 9:" + shot;
    const Outcome o = RunTool(args);
    ASSERT_EQ(o.status, 0) << o.output;
    EXPECT_EQ(o.output, "");
    // Two seconds at 60 frames make 120. The frames are really decoded and counted, because
    // -count_frames fills nb_read_frames. The values come back in ffprobe's own field order, not
    // in the order asked for, so the count is last.
    EXPECT_EQ(Probe(*ffprobe, video,
                    "-select_streams v:0 -count_frames -show_entries "
                    "stream=nb_read_frames,width,height,r_frame_rate"),
              "1280\n960\n60/1\n120\n");
    EXPECT_EQ(Probe(*ffprobe, video, "-select_streams a:0 -show_entries stream=sample_rate"),
              "48000\n");
    // The duration may be off by 0.03 s, a little under two frames.
    EXPECT_NEAR(std::stod(Probe(*ffprobe, video, "-show_entries format=duration")), 2.0, 0.03);
    EXPECT_FALSE(std::ifstream(video + ".video-part").good());
    EXPECT_FALSE(std::ifstream(video + ".audio-part.wav").good());

    // Frame 60 is the screen at 9 s, each pixel a 2x2 block of its colour (give or take the
    // encoding's loss).
    Png png;
    ASSERT_TRUE(ReadPng(shot, png));
    // Frames count from 0 at the window's start, 8 s, so 9 s is (9 - 8) * 60 = 60.
    const std::vector<std::uint8_t> rgb = VideoFrame(*ffmpeg, video, 60);
    // Has to hold before the loops, which index this buffer without further checks.
    ASSERT_EQ(rgb.size(), 1280u * 960 * 3);
    double error = 0;
    for (int y = 0; y < 960; ++y)
      for (int x = 0; x < 1280; ++x) {
        // Halving both coordinates finds the source pixel: x = 5, y = 3 comes from column 2 of row
        // 1, index 1 * 640 + 2 = 642. The stored value is a palette index, not a colour.
        const png_color c = png.palette[png.pixels[(y / 2) * 640 + x / 2]];
        const std::uint8_t* v = &rgb[(static_cast<std::size_t>(y) * 1280 + x) * 3];
        error += std::abs(v[0] - c.red) + std::abs(v[1] - c.green) + std::abs(v[2] - c.blue);
      }
    // The mean difference for each colour channel, on a scale to 255. An average lets lossy coding
    // blur a few sharp edges while a wrong or shifted frame would still tell.
    EXPECT_LT(error / (1280.0 * 960 * 3), 4.0);
  }
}

TEST_F(CaptureTool, WritesIndexedPngShotsAndAJsonLinesTrace) {
  const std::string shot = dir + "/shot.png", last = dir + "/last.png", trace = dir + "/t.jsonl";
  // The "?" is pressed at 3 s, ahead of both shots at 3.5 s and at the end, so both pictures must
  // show what it brings up.
  const Outcome o = RunTool("--seed 5 --keys '0.5:a 3:?' --until 4 --shot 3.5:" + shot +
                            " --shot end:" + last + " --trace " + trace);
  ASSERT_EQ(o.status, 0) << o.output;
  for (const std::string& path : {shot, last}) {
    Png png;
    ASSERT_TRUE(ReadPng(path, png)) << path;
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 480);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.paletteSize, 16);
    // An assertion, so one bad picture stops the test at its first pixel instead of reporting
    // thousands.
    for (std::uint8_t p : png.pixels) ASSERT_LT(p, 16);
    // The credit line after "?": attribute 4 in the top text row, shown as red 170.
    int red = 0;
    // Counts palette index 4 in the leftmost 280 pixels of the top 16 rows, 4480 pixels in all;
    // more than 100 of them must be set.
    for (int x = 0; x < 280; ++x)
      for (int y = 0; y < 16; ++y) red += png.pixels[y * 640 + x] == 4;
    EXPECT_GT(red, 100) << path;
    EXPECT_EQ(png.palette[4].red, 170);
    EXPECT_EQ(png.palette[4].green, 0);
  }
  const std::vector<std::string> lines = Lines(trace);
  ASSERT_FALSE(lines.empty());
  int presents = 0, keys = 0;
  std::string firstAct;
  for (const std::string& line : lines) {
    if (firstAct.empty() && line.find("\"ev\":\"act\"") != std::string::npos) firstAct = line;
    // rfind with position 0 can match only at the very start, so this checks that each line begins
    // with its time.
    EXPECT_EQ(line.rfind("{\"t\":", 0), 0u) << line;
    presents += line.find("\"ev\":\"present\"") != std::string::npos;
    keys += line.find("\"ev\":\"key\",\"key\":\"?\"") != std::string::npos;
  }
  EXPECT_NE(firstAct.find("\"name\":\"opening\""), std::string::npos) << firstAct;
  EXPECT_GT(presents, 60);
  // Exactly one: the key was scripted once, so a lost or doubled key event fails here.
  EXPECT_EQ(keys, 1);
}

TEST_F(CaptureTool, AShowThatNeverEndsStopsAt900SecondsWithStatus3) {
  // No --until is given, so nothing in the arguments bounds the run and the tool's own limit has
  // to end it.
  const Outcome o = RunTool("--keys '0.5:a'");
  EXPECT_EQ(o.status, 3);
  EXPECT_NE(o.output.find("900 s"), std::string::npos) << o.output;
}

}  // namespace
