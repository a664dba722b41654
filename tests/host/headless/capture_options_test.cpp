// The capture tool's options read straight into CaptureOptions: every option written as
// --name=value reads as --name value, keys come out in time order (ties as given), and the
// combination of --from and --until is checked after every word is read.
#include "host/headless/capture_options.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace headless {
namespace {

using screen::FromSeconds;

// Feeds lists of command-line words to ParseCaptureOptions and checks the options it returns or,
// where it returns nothing, the message it leaves in `error`. Joined rewrites a spaced list in the
// --name=value spelling, and Describe flattens a parse into one string, so that the two spellings
// can be compared with one EXPECT_EQ. Joined takes the words in pairs: each option in its list
// must have a value, as a bare flag such as --help would shift the pairs after it, and an odd last
// word is dropped. The other tests cover merging, defaults and refusals.
std::vector<std::string> Joined(const std::vector<std::string>& spaced) {
  std::vector<std::string> joined;
  for (std::size_t i = 0; i + 1 < spaced.size(); i += 2)
    joined.push_back(spaced[i] + "=" + spaced[i + 1]);
  return joined;
}

// Every field, as text, so that two parses compare whole.
std::string Describe(const CaptureOptions& o) {
  // An absent seed, end or shot time is written as -1 and an absent path as "-", so that each
  // keeps its place in the text.
  std::ostringstream text;
  text << "seed " << o.seed.value_or(-1) << " clock " << o.clockStart << " keys";
  // int{} makes the key codes print as numbers; a byte sent to the stream as it is would come out
  // as a raw character, unreadable for Esc.
  for (const hostcommon::ScriptedKey& k : o.keys)
    text << ' ' << k.at << ':' << int{k.key.ascii} << '/' << int{k.key.scan};
  text << " from " << o.window.from << " until " << o.window.until.value_or(-1) << " shots";
  for (const ShotRequest& s : o.shots) text << ' ' << s.at.value_or(-1) << ':' << s.path;
  for (const auto* path : {&o.tracePath, &o.gifPath, &o.wavPath, &o.videoPath})
    text << ' ' << path->value_or("-");
  text << " delay " << o.gifMinDelay << " help " << o.help;
  return text.str();
}

TEST(CaptureOptions, EqualsSpellingReadsLikeTheSpacedOne) {
  // The list holds the values most easily misread: a seed that starts with a dash, a script with a
  // space in it and its keys out of time order, an option given twice, and a file name with an
  // equals sign of its own.
  const std::vector<std::string> spaced = {
      "--seed", "-7",        "--clock", "23:59:59.50", "--keys",          "9:b 2:Esc",
      "--from", "1.5",       "--until", "12",          "--shot",          "end:last.png",
      "--shot", "3:x=y.png", "--trace", "t.jsonl",     "--gif",           "g.gif",
      "--wav",  "s.wav",     "--video", "v.webm",      "--gif-min-delay", "7"};
  std::string error;
  const auto asSpaced = ParseCaptureOptions(spaced, error);
  ASSERT_TRUE(asSpaced) << error;
  const auto asJoined = ParseCaptureOptions(Joined(spaced), error);
  ASSERT_TRUE(asJoined) << error;
  EXPECT_EQ(Describe(*asJoined), Describe(*asSpaced));
  // The joined word is "--shot=3:x=y.png": only its first "=" parts name from value, and the
  // second stays in the path. Shots keep the order given, so this one, the second written, is at
  // index 1 although the first is for the end.
  EXPECT_EQ(asJoined->shots.at(1).path, "x=y.png");
}

TEST(CaptureOptions, KeysFromSeveralScriptsMergeInTimeOrderTiesAsGiven) {
  std::string error;
  // The scripts together hold b at 5, a at 1, c at 5 and d at 1. By time that is a and d, then b
  // and c, hence "adbc"; a sort that did not keep the order of equal times could swap either pair.
  const auto o = ParseCaptureOptions({"--keys", "5:b 1:a", "--keys=5:c 1:d"}, error);
  ASSERT_TRUE(o) << error;
  std::string order;
  for (const hostcommon::ScriptedKey& k : o->keys) order += static_cast<char>(k.key.ascii);
  EXPECT_EQ(order, "adbc");
}

TEST(CaptureOptions, FaultsOfTheWordsAndOfTheirCombination) {
  // These messages are compared whole. The window must have some length, so equal bounds are
  // refused like reversed ones, and --help does not excuse a bad window. A good option before a
  // bad one, as --wav=a before --help=1, does not save the parse.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--gif"}, "--gif needs a value (FILE)"},
      {{"--wav=a", "--help=1"}, "--help takes no value"},
      {{"-seed", "1"}, "unknown option \"-seed\""},
      {{"--until=3", "--from=5"}, "--from 5 is not before --until 3"},
      {{"--from", "2.5", "--until", "2.5", "--help"}, "--from 2.5 is not before --until 2.5"},
      {{"--video=a.avi"}, "--video \"a.avi\" does not end in .mp4 or .webm"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseCaptureOptions(c.args, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(CaptureOptions, ParsesEveryOption) {
  std::string error;
  const auto o = ParseCaptureOptions(
      {"--seed",          "4294967295", "--clock", "23:59:58.50", "--keys",  "1:a 2:Esc",
       "--from",          "2.5",        "--until", "7.25",        "--shot",  "3:a.png",
       "--shot",          "end:b.png",  "--trace", "t.jsonl",     "--gif",   "a.gif",
       "--gif-min-delay", "1",          "--wav",   "a.wav",       "--video", "a.webm",
       "--subtitles",     "a.vtt"},
      error);
  ASSERT_TRUE(o) << error;
  // This is the largest seed taken: 4294967296, one more, is among the refused arguments below.
  EXPECT_EQ(o->seed, 4294967295);
  // 23 hours are 82800 s and 59 minutes 3540 s; with 58.5 s that makes 86398.5.
  EXPECT_DOUBLE_EQ(o->clockStart, 86398.5);
  EXPECT_EQ(o->keys.size(), 2u);
  EXPECT_EQ(o->window.from, FromSeconds(2.5));
  EXPECT_EQ(o->window.until, FromSeconds(7.25));
  ASSERT_EQ(o->shots.size(), 2u);
  EXPECT_EQ(o->shots[0].at, FromSeconds(3));
  // A shot asked for at "end" carries no time: the empty `at` is what marks it.
  EXPECT_EQ(o->shots[1].at, std::nullopt);
  EXPECT_EQ(o->shots[1].path, "b.png");
  EXPECT_EQ(o->tracePath, "t.jsonl");
  EXPECT_EQ(o->gifPath, "a.gif");
  EXPECT_EQ(o->gifMinDelay, 1);
  EXPECT_EQ(o->wavPath, "a.wav");
  EXPECT_EQ(o->videoPath, "a.webm");
  EXPECT_EQ(o->subtitlesPath, "a.vtt");
}

TEST(CaptureOptions, RecordsTheWholeRunWithBrowserSafeGifFramesByDefault) {
  std::string error;
  // Only --video is given, so the values checked below, apart from the video's path, are the
  // defaults.
  const auto o = ParseCaptureOptions({"--video", "x.mp4"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->window.from, 0);
  EXPECT_EQ(o->window.until, std::nullopt);
  // A GIF counts its delays in hundredths of a second, and browsers commonly slow down frames with
  // a delay below 2. That is only the default: 1 is accepted when asked for, while 0 is refused.
  EXPECT_EQ(o->gifMinDelay, 2);
  EXPECT_EQ(o->gifPath, std::nullopt);
}

TEST(CaptureOptions, RejectsBadArgumentsNamingTheFault) {
  // Here `fault` need only be a part of the message, so an entry may stop once it has named the
  // option and the value. Limits are tried just past their edge, as 900.001 for 900. A file name
  // must have something before its ending, so ".mp4" alone is refused.
  struct Case {
    std::vector<std::string> args;
    const char* fault;
  } cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"--seed"}, "--seed needs a value"},
      {{"--seed", "abc"}, "--seed \"abc\" is not a whole number"},
      // A seed is exact: no fractions, nothing past the range, no rounding.
      {{"--seed", "42.5"}, "--seed \"42.5\" is not a whole number"},
      {{"--seed", "1e3"}, "--seed \"1e3\""},
      {{"--seed", "4294967296"}, "--seed \"4294967296\""},
      {{"--seed", "-4294967296"}, "--seed \"-4294967296\""},
      // Nothing past the 900 s every run stops at.
      {{"--until", "900.001"}, "--until \"900.001\" is not a number of seconds from 0 to 900"},
      {{"--from", "950"}, "--from \"950\""},
      {{"--shot", "901:x.png"}, "--shot time \"901\""},
      // Numbers are quoted as typed, also those that round to the same show time.
      {{"--from", "1e-12", "--until", "1e-11"}, "--from 1e-12 is not before --until 1e-11"},
      {{"--from", "2.50", "--until", "2.5"}, "--from 2.50 is not before --until 2.5"},
      // A forgotten value: the next option is not taken for it.
      {{"--gif", "--wav", "x.wav"}, "--gif needs a value (FILE), not the option --wav"},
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
      {{"--subtitles", "show.srt"}, "--subtitles \"show.srt\" does not end in .vtt"},
      // An output named twice is refused, whichever spelling, rather than one name dropped.
      {{"--gif", "a.gif", "--gif", "b.gif"},
       "--gif is given twice (\"a.gif\" and \"b.gif\"); a run writes one"},
      {{"--wav=a.wav", "--seed", "1", "--wav", "a.wav"}, "--wav is given twice"},
      {{"--trace", "t", "--trace", "t"}, "--trace is given twice"},
      {{"--video", "a.mp4", "--video", "b.webm"}, "--video is given twice"},
      {{"--subtitles", "a.vtt", "--subtitles=b.vtt"}, "--subtitles is given twice"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case: a message left over from an earlier one could otherwise pass
    // for this one's.
    std::string error;
    EXPECT_FALSE(ParseCaptureOptions(c.args, error)) << c.fault;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace headless
