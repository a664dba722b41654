// Parsing key scripts: times, the shared key names and the faults.
#include "host/common/key_script.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "host/common/option_values.hpp"

namespace hostcommon {
namespace {

using screen::FromSeconds;
using screen::KeyStroke;

// The words are out of time order on purpose, with extra spaces before and between them. 0:Right
// must move to the front, while keys of one time keep the order written: Esc before a at 2.5, F10
// before Space at 3. In "1::" the first colon ends the time and the second is the key.
TEST(KeyScript, ParsesTimesAndKeysInTimeOrder) {
  std::string error;
  const auto keys = ParseKeyScript("  2.5:Esc 0:Right 1:? 1:: 2.5:a  3:F10 3:Space", error);
  ASSERT_TRUE(keys) << error;
  const std::vector<ScriptedKey> expected = {
      {FromSeconds(0), {0, 77}},   {FromSeconds(1), {'?', 0}},   {FromSeconds(1), {':', 0}},
      {FromSeconds(2.5), {27, 0}}, {FromSeconds(2.5), {'a', 0}}, {FromSeconds(3), {0, 68}},
      {FromSeconds(3), {' ', 0}},
  };
  EXPECT_EQ(*keys, expected);
}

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
  // A single character names itself, case kept, so "Z" gives 'Z'; longer names must match a known
  // key.
  for (const Case& c : cases) EXPECT_EQ(ParseKeyName(c.name), c.key) << c.name;
}

// "1e9" and "nan" are refused as times though they read as floating-point numbers, and "1:esc"
// because key names are case-sensitive.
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
    // Only a fragment of the message is looked for, so the wording around it may change.
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.script << ": " << error;
  }
}

// A long script in no order, with many keys at each time, read as the programs read --keys (in
// two options): time order, and the keys of one time in the order they were written.
TEST(KeyScript, ALongScriptKeepsTheWrittenOrderOfKeysAtOneTime) {
  // About 125 keys fall on each time, enough to show a sort that does not keep equal times in
  // written order.
  constexpr int kKeys = 5000, kTimes = 40;
  std::mt19937 random(23);
  std::uniform_int_distribution<int> time(0, kTimes - 1);
  std::string first, second;
  std::vector<std::vector<char>> written(kTimes);  // by time, in the order written
  for (int i = 0; i < kKeys; ++i) {
    const int t = time(random);
    // Runs from '!' (33) to 'z' (122): no space, which would split a word, but ':' is among them,
    // giving words like "7::".
    const char key = static_cast<char>('!' + i % 90);
    (i < kKeys / 2 ? first : second) += std::to_string(t) + ":" + key + " ";
    written[static_cast<std::size_t>(t)].push_back(key);
  }
  std::vector<ScriptedKey> keys;
  ASSERT_EQ(TakeKeys(first, keys), "");
  // The second call adds to the keys of the first, and at equal times its keys must come after
  // those.
  ASSERT_EQ(TakeKeys(second, keys), "");
  ASSERT_EQ(keys.size(), static_cast<std::size_t>(kKeys));
  std::size_t at = 0;
  for (int t = 0; t < kTimes; ++t) {
    for (const char key : written[static_cast<std::size_t>(t)]) {
      EXPECT_EQ(keys[at].at, FromSeconds(t)) << "key " << at;
      EXPECT_EQ(keys[at].key.ascii, static_cast<std::uint8_t>(key)) << "key " << at;
      ++at;
    }
  }
}

}  // namespace
}  // namespace hostcommon
