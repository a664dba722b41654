// Parsing the capture tool's command line.
#include "host/headless/capture_options.hpp"

#include <gtest/gtest.h>

namespace headless {
namespace {

using screen::FromSeconds;

TEST(CaptureOptions, ParsesEveryOption) {
  std::string error;
  const auto o = ParseCaptureOptions(
      {"--seed",          "42.5",      "--clock", "23:59:58.50", "--keys",  "1:a 2:Esc",
       "--from",          "2.5",       "--until", "7.25",        "--shot",  "3:a.png",
       "--shot",          "end:b.png", "--trace", "t.jsonl",     "--gif",   "a.gif",
       "--gif-min-delay", "1",         "--wav",   "a.wav",       "--video", "a.webm"},
      error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->seed, 42.5f);
  EXPECT_DOUBLE_EQ(o->clockStart, 86398.5);
  EXPECT_EQ(o->keys.size(), 2u);
  EXPECT_EQ(o->window.from, FromSeconds(2.5));
  EXPECT_EQ(o->window.until, FromSeconds(7.25));
  ASSERT_EQ(o->shots.size(), 2u);
  EXPECT_EQ(o->shots[0].at, FromSeconds(3));
  EXPECT_EQ(o->shots[1].at, std::nullopt);
  EXPECT_EQ(o->shots[1].path, "b.png");
  EXPECT_EQ(o->tracePath, "t.jsonl");
  EXPECT_EQ(o->gifPath, "a.gif");
  EXPECT_EQ(o->gifMinDelay, 1);
  EXPECT_EQ(o->wavPath, "a.wav");
  EXPECT_EQ(o->videoPath, "a.webm");
}

TEST(CaptureOptions, RecordsTheWholeRunWithBrowserSafeGifFramesByDefault) {
  std::string error;
  const auto o = ParseCaptureOptions({"--video", "x.mp4"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->window.from, 0);
  EXPECT_EQ(o->window.until, std::nullopt);
  EXPECT_EQ(o->gifMinDelay, 2);
  EXPECT_EQ(o->gifPath, std::nullopt);
}

TEST(CaptureOptions, RejectsBadArgumentsNamingTheFault) {
  struct Case {
    std::vector<std::string> args;
    const char* fault;
  } cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"--seed"}, "--seed needs a value"},
      {{"--seed", "abc"}, "--seed \"abc\" is not a number"},
      {{"--clock", "25:00:00"}, "--clock \"25:00:00\""},
      {{"--keys", "1:Nope"}, "--keys: unknown key \"Nope\""},
      {{"--until", "-3"}, "--until \"-3\""},
      {{"--shot", "3"}, "--shot \"3\" is not T:FILE.png"},
      {{"--shot", "soon:x.png"}, "--shot time \"soon\""},
      {{"--from", "soon"}, "--from \"soon\" is not a number"},
      {{"--from", "5", "--until", "3"}, "--from 5 is not before --until 3"},
      {{"--until", "2", "--from", "2"}, "--from 2 is not before --until 2"},
      {{"--gif"}, "--gif needs a value"},
      {{"--gif-min-delay", "0"}, "--gif-min-delay \"0\" is not a whole number"},
      {{"--gif-min-delay", "1.5"}, "--gif-min-delay \"1.5\""},
      {{"--video", "show.avi"}, "--video \"show.avi\" does not end in .mp4 or .webm"},
      {{"--video", ".mp4"}, "does not end in .mp4 or .webm"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseCaptureOptions(c.args, error)) << c.fault;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace headless
