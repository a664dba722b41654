// Parsing the capture tool's key scripts and command line.
#include "host/headless/key_script.hpp"

#include <gtest/gtest.h>

#include "host/headless/capture_options.hpp"

namespace headless {
namespace {

using screen::FromSeconds;
using screen::KeyStroke;

// Keys are sorted by time, but keys at the same time stay in the order written: Esc before a at
// 2.5, ? before the colon at 1. The first colon ends the time, so "1::" is a colon pressed at 1.
// Runs of spaces count as one separator, and leading ones are ignored.
TEST(KeyScript, ParsesTimesAndKeysInTimeOrder) {
  std::string error;
  const auto keys = ParseKeyScript("  2.5:Esc 0:Right 1:? 1:: 2.5:a  3:F10 3:Space", error);
  ASSERT_TRUE(keys) << error;
  // A stroke holds a character and 0, or 0 and a scan code for a key that has no character, such
  // as Right with 77.
  const std::vector<ScriptedKey> expected = {
      {FromSeconds(0), {0, 77}},   {FromSeconds(1), {'?', 0}},   {FromSeconds(1), {':', 0}},
      {FromSeconds(2.5), {27, 0}}, {FromSeconds(2.5), {'a', 0}}, {FromSeconds(3), {0, 68}},
      {FromSeconds(3), {' ', 0}},
  };
  EXPECT_EQ(*keys, expected);
}

// Named keys give either a control character (Esc is 27) or a scan code after a 0 (Up is 72). A
// single printable character names itself, with its case kept: "Z" gives 'Z'.
TEST(KeyScript, NamesEveryKeyTheShowCanBeGiven) {
  struct Case {
    const char* name;
    KeyStroke key;
  } cases[] = {
      {"Esc", {27, 0}}, {"Enter", {13, 0}}, {"Tab", {9, 0}},   {"Backspace", {8, 0}},
      {"Up", {0, 72}},  {"Down", {0, 80}},  {"Left", {0, 75}}, {"Home", {0, 71}},
      {"End", {0, 79}}, {"PgUp", {0, 73}},  {"PgDn", {0, 81}}, {"Ins", {0, 82}},
      {"Del", {0, 83}}, {"F1", {0, 59}},    {"~", {'~', 0}},   {"Z", {'Z', 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseKeyName(c.name), c.key) << c.name;
}

// The time is checked as well as the key. "1e9" and "nan" are refused in the same words as "x",
// though general number parsers take them. A key must be one character or an exact name, so an
// empty one, "ab" and "esc" in small letters are all unknown.
TEST(KeyScript, RejectsMalformedScriptsNamingTheFault) {
  struct Case {
    const char* script;
    const char* fault;
  } cases[] = {
      {"1a", "is not T:KEY"},       {"x:a", "is not a number"},   {"-1:a", "is not a number"},
      {"1e9:a", "is not a number"}, {"nan:a", "is not a number"}, {"1:Foo", "unknown key"},
      {"1:", "unknown key"},        {"1:ab", "unknown key"},      {"1:esc", "unknown key"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseKeyScript(c.script, error)) << c.script;
    // Only part of the message is compared, so the words around the fault can change freely.
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.script << ": " << error;
  }
}

// All the options go in one call, so one that swallowed or overwrote another's value would show
// here.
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
  // Seconds since midnight: 23 * 3600 + 59 * 60 + 58.5 = 86398.5.
  EXPECT_DOUBLE_EQ(o->clockStart, 86398.5);
  EXPECT_EQ(o->keys.size(), 2u);
  EXPECT_EQ(o->window.from, FromSeconds(2.5));
  EXPECT_EQ(o->window.until, FromSeconds(7.25));
  // Each --shot adds to the list, in the order given, instead of replacing the one before.
  ASSERT_EQ(o->shots.size(), 2u);
  EXPECT_EQ(o->shots[0].at, FromSeconds(3));
  // The time "end" is kept as no time at all, which sets it apart from a shot at 0.
  EXPECT_EQ(o->shots[1].at, std::nullopt);
  EXPECT_EQ(o->shots[1].path, "b.png");
  EXPECT_EQ(o->tracePath, "t.jsonl");
  EXPECT_EQ(o->gifPath, "a.gif");
  EXPECT_EQ(o->gifMinDelay, 1);
  EXPECT_EQ(o->wavPath, "a.wav");
  EXPECT_EQ(o->videoPath, "a.webm");
}

// With a single option given, the rest show their defaults. No end is nullopt rather than 0, and
// an output that wasn't asked for has no path.
TEST(CaptureOptions, RecordsTheWholeRunWithBrowserSafeGifFramesByDefault) {
  std::string error;
  const auto o = ParseCaptureOptions({"--video", "x.mp4"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->window.from, 0);
  EXPECT_EQ(o->window.until, std::nullopt);
  EXPECT_EQ(o->gifMinDelay, 2);
  EXPECT_EQ(o->gifPath, std::nullopt);
}

// The window is refused whichever bound comes first on the command line, and equal bounds are
// refused too, since 2 is not before 2. A video path needs a name ahead of its extension, so
// ".mp4" alone fails.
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
