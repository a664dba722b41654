// The page's settings from its URL's words: the shared parsers' forms, flags written with a
// value, unknown and repeated names passed over and named, and one line for each bad value.
#include "host/web/page_options.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace webhost {
namespace {

// An empty result means a bad value stopped the parse, and `error` then holds the line that says
// which.
std::optional<PageOptions> Parse(const std::vector<std::string>& words, std::string& error) {
  return ParsePageOptions(words, error);
}

TEST(PageOptions, NothingGivenIsTheDefaults) {
  std::string error;
  const auto options = Parse({}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_FALSE(options->seed);
  EXPECT_FALSE(options->clockStart);
  EXPECT_TRUE(options->keys.empty());
  EXPECT_FALSE(options->attract || options->loop || options->mute || options->autoplay);
  // An unset volume is nullopt, not a number, so it can be told apart from --volume=0.
  EXPECT_EQ(options->volume, std::nullopt);
}

TEST(PageOptions, EveryOptionInTheDesktopsForm) {
  std::string error;
  // The seed is the lowest one accepted and does not fit in 32 bits. The clock becomes seconds
  // since midnight: 23 * 3600 + 59 * 60 + 58.5 = 86398.5. The keys are written for 4, 14 and 2
  // seconds but come back sorted, so 'a' is at index 0 and '?' at index 2.
  const auto options =
      Parse({"--seed=-4294967295", "--clock=23:59:58.50", "--keys=4:Esc 14:? 2:a", "--volume=30",
             "--pause-at=8.25", "--at=61.5", "--attract", "--loop", "--mute", "--autoplay"},
            error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->seed, -4294967295);
  EXPECT_DOUBLE_EQ(*options->clockStart, 86398.5);
  ASSERT_EQ(options->keys.size(), 3U);
  EXPECT_EQ(options->keys[0].at, screen::FromSeconds(2));  // in time order
  EXPECT_EQ(options->keys[0].key.ascii, 'a');
  EXPECT_EQ(options->keys[2].key.ascii, '?');
  EXPECT_EQ(options->volume, 30);
  EXPECT_EQ(options->pauseAt, screen::FromSeconds(8.25));
  EXPECT_EQ(options->at, screen::FromSeconds(61.5));
  EXPECT_TRUE(options->attract && options->loop && options->mute && options->autoplay);
}

TEST(PageOptions, KeysGivenTwiceAreTypedInTimeOrder) {
  std::string error;
  // Repeated --keys add up instead of the first one winning. Both lists merge by time, and the tie
  // at 1 second keeps the order of the words: a, d, then c at 3 and b at 5.
  const auto options = Parse({"--keys=5:b 1:a", "--keys=3:c 1:d"}, error);
  ASSERT_TRUE(options) << error;
  std::string order;
  for (const hostcommon::ScriptedKey& key : options->keys)
    order += static_cast<char>(key.key.ascii);
  EXPECT_EQ(order, "adcb");
}

TEST(PageOptions, FlagsWithAValueAndUnknownNames) {
  struct Case {
    std::vector<std::string> words;
    bool mute, autoplay;
  };
  // Each of the four spellings for on and for off appears once. The last row mixes in names the
  // page does not know, which must neither fail the parse nor keep --autoplay from taking effect.
  const Case cases[] = {
      {{"--mute=1", "--autoplay=true"}, true, true},
      {{"--mute=on", "--autoplay=yes"}, true, true},
      {{"--mute=0", "--autoplay=off"}, false, false},
      {{"--mute=false", "--autoplay=no"}, false, false},
      {{"--utm_source=x", "--fbclid", "--help", "--autoplay"}, false, true},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto options = Parse(c.words, error);
    ASSERT_TRUE(options) << c.words[0] << ": " << error;
    EXPECT_EQ(options->mute, c.mute) << c.words[0];
    EXPECT_EQ(options->autoplay, c.autoplay) << c.words[0];
  }
}

// Misspelt and foreign names and the repeats of a name are passed over and named once each; the
// first of a repeated setting counts, and the rest of the words still take effect.
TEST(PageOptions, UnknownAndRepeatedNamesAreNamedAndPassedOver) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> unknown, repeated;
    std::optional<std::int64_t> seed;
    bool mute;
  };
  // In the second row --seed=x raises no error, though alone it would be refused: once a seed is
  // set, later ones are not judged, and three uses still name it once. In the third, --mute=0
  // comes first and so beats the bare --mute, while the doubled "sead" is listed as unknown and
  // not as repeated. The last row shows that --keys may recur without counting as a repeat.
  const Case cases[] = {
      {{"--sead=7", "--mutee", "--volumen=5", "--seed=3"},
       {"sead", "mutee", "volumen"},
       {},
       3,
       false},
      {{"--seed=1", "--seed=2", "--seed=x", "--mute"}, {}, {"seed"}, 1, true},
      {{"--mute=0", "--mute", "--sead", "--sead=2"}, {"sead"}, {"mute"}, std::nullopt, false},
      {{"--keys=1:a", "--keys=2:b", "--seed=4"}, {}, {}, 4, false},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto options = Parse(c.words, error);
    // This has to be an ASSERT, since the lines below dereference the optional, which is undefined
    // when it is empty.
    ASSERT_TRUE(options) << c.words[0] << ": " << error;
    EXPECT_EQ(options->unknown, c.unknown) << c.words[0];
    EXPECT_EQ(options->repeated, c.repeated) << c.words[0];
    EXPECT_EQ(options->seed, c.seed) << c.words[0];
    EXPECT_EQ(options->mute, c.mute) << c.words[0];
  }
}

TEST(PageOptions, BadValuesSayWhichInOneLine) {
  // Each expected text is only the beginning of the message, which lets the --keys row leave the
  // details open. The volumes 101 and -1 lie one step outside either end of the range, and
  // --mute=maybe shows that a flag refuses words other than the on and off spellings.
  const std::pair<std::string, std::string> cases[] = {
      {"--seed=x", "--seed \"x\" is not a whole number from -4294967295 to 4294967295"},
      {"--seed=7.5", "--seed \"7.5\" is not a whole number from -4294967295 to 4294967295"},
      {"--seed", "--seed needs a value (N)"},
      {"--volume", "--volume needs a value (PERCENT)"},
      {"--clock=25:00:00", "--clock \"25:00:00\" is not HH:MM:SS or HH:MM:SS.hh"},
      {"--keys=4:Nope", "--keys: "},
      {"--volume=101", "--volume \"101\" is not a whole percentage from 0 to 100"},
      {"--volume=-1", "--volume \"-1\" is not a whole percentage from 0 to 100"},
      {"--pause-at=soon", "--pause-at \"soon\" is not a number of seconds from 0 to 1000000"},
      {"--at=-1", "--at \"-1\" is not a number of seconds from 0 to 1000000"},
      {"--mute=maybe", "--mute takes no value"},
  };
  for (const auto& [word, fault] : cases) {
    std::string error;
    EXPECT_FALSE(Parse({word}, error)) << word;
    // substr cuts at the end of a short message instead of throwing, so an empty or truncated
    // error fails the comparison.
    EXPECT_EQ(error.substr(0, fault.size()), fault) << word;
    EXPECT_EQ(error.find('\n'), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace webhost
