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

std::vector<std::string> Joined(const std::vector<std::string>& spaced) {
  std::vector<std::string> joined;
  for (std::size_t i = 0; i + 1 < spaced.size(); i += 2)
    joined.push_back(spaced[i] + "=" + spaced[i + 1]);
  return joined;
}

// Every field, as text, so that two parses compare whole.
std::string Describe(const CaptureOptions& o) {
  std::ostringstream text;
  text << "seed " << o.seed.value_or(-1) << " clock " << o.clockStart << " keys";
  for (const ScriptedKey& k : o.keys)
    text << ' ' << k.at << ':' << int{k.key.ascii} << '/' << int{k.key.scan};
  text << " from " << o.window.from << " until " << o.window.until.value_or(-1) << " shots";
  for (const ShotRequest& s : o.shots) text << ' ' << s.at.value_or(-1) << ':' << s.path;
  for (const auto* path : {&o.tracePath, &o.gifPath, &o.wavPath, &o.videoPath})
    text << ' ' << path->value_or("-");
  text << " delay " << o.gifMinDelay << " help " << o.help;
  return text.str();
}

TEST(CaptureOptions, EqualsSpellingReadsLikeTheSpacedOne) {
  const std::vector<std::string> spaced = {
      "--seed", "-7.5",      "--clock", "23:59:59.50", "--keys",          "9:b 2:Esc",
      "--from", "1.5",       "--until", "12",          "--shot",          "end:last.png",
      "--shot", "3:x=y.png", "--trace", "t.jsonl",     "--gif",           "g.gif",
      "--wav",  "s.wav",     "--video", "v.webm",      "--gif-min-delay", "7"};
  std::string error;
  const auto asSpaced = ParseCaptureOptions(spaced, error);
  ASSERT_TRUE(asSpaced) << error;
  const auto asJoined = ParseCaptureOptions(Joined(spaced), error);
  ASSERT_TRUE(asJoined) << error;
  EXPECT_EQ(Describe(*asJoined), Describe(*asSpaced));
  EXPECT_EQ(asJoined->shots.at(1).path, "x=y.png");
}

TEST(CaptureOptions, KeysFromSeveralScriptsMergeInTimeOrderTiesAsGiven) {
  std::string error;
  const auto o = ParseCaptureOptions({"--keys", "5:b 1:a", "--keys=5:c 1:d"}, error);
  ASSERT_TRUE(o) << error;
  std::string order;
  for (const ScriptedKey& k : o->keys) order += static_cast<char>(k.key.ascii);
  EXPECT_EQ(order, "adbc");
}

TEST(CaptureOptions, FaultsOfTheWordsAndOfTheirCombination) {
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

}  // namespace
}  // namespace headless
