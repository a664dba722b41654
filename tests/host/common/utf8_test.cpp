// The UTF-8 decoder against the well-formed sequences of the Unicode standard, and its
// replacement of each maximal malformed part by one U+FFFD.
#include "host/common/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace hostcommon {
namespace {

// Feeds byte strings to DecodeUtf8 and SingleCodePoint and compares the results with hand-worked
// code points. The decoding table walks the edges of each sequence length, then overlong,
// surrogate, out-of-range, stray and cut input. The second table takes up the same kinds of input
// where the answer must be one character or nothing. The tests share only this constant, which
// marks each place where the decoder had to give up on bytes.
constexpr char32_t kBad = kReplacementCharacter;

TEST(Utf8, DecodesWellFormedTextAndReplacesEachMaximalMalformedPart) {
  struct Case {
    const char* what;
    std::string bytes;
    std::u32string codes;
  };
  // Some literals are split in two where a letter from a to f would follow a hex escape, since the
  // escape would swallow it as one more digit. The number of kBad entries matters: E2 82 could
  // still begin a character, so it is replaced once, while C0 can begin none, so C0 AF is replaced
  // twice.
  const Case cases[] = {
      {"empty", "", U""},
      {"ASCII", "a?~\x7F", U"a?~\x7F"},
      {"two bytes", "\xC2\xA0\xC3\xA9\xDF\xBF", {0xA0, 0xE9, 0x7FF}},
      {"three bytes", "\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBD", {0x800, 0x20AC, 0xFFFD}},
      {"four bytes",
       "\xF0\x90\x80\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF",
       {0x10000, 0x1F600, 0x10FFFF}},
      {"just below the surrogates", "\xED\x9F\xBF", {0xD7FF}},
      {"just above the surrogates", "\xEE\x80\x80", {0xE000}},
      {"overlong two bytes", "\xC0\xAF\xC1\xBF", {kBad, kBad, kBad, kBad}},
      {"overlong three bytes", "\xE0\x80\xAF", {kBad, kBad, kBad}},
      {"overlong three bytes, highest", "\xE0\x9F\xBF", {kBad, kBad, kBad}},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", {kBad, kBad, kBad, kBad}},
      {"first surrogate", "\xED\xA0\x80", {kBad, kBad, kBad}},
      {"last surrogate", "\xED\xBF\xBF", {kBad, kBad, kBad}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},
      {"lead byte F5", "\xF5\x80\x80\x80", {kBad, kBad, kBad, kBad}},
      {"bytes FE and FF", "\xFE\xFF", {kBad, kBad}},
      {"stray continuation bytes",
       "a\x80\xBF"
       "b",
       {'a', kBad, kBad, 'b'}},
      {"two bytes cut", "\xC3", {kBad}},
      {"three bytes cut after two", "\xE2\x82", {kBad}},
      {"four bytes cut after three", "\xF0\x9F\x98", {kBad}},
      {"a cut sequence, then ASCII", "\xE2\x82?", {kBad, '?'}},
      {"a cut sequence, then a character", "\xF0\x9F\x98\xC3\xA9", {kBad, 0xE9}},
      // The standard's own example of maximal subparts.
      {"mixed",
       "a\xF1\x80\x80\xE1\x80\xC2"
       "b\x80"
       "c\x80\xBF"
       "d",
       {'a', kBad, kBad, kBad, 'b', kBad, 'c', kBad, kBad, 'd'}},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.codes) << c.what;
}

// Counting decoded codes would not do here: a lone 80 also decodes to exactly one U+FFFD, yet must
// give nullopt, unlike the real EF BF BD.
TEST(Utf8, SingleCodePointOnlyForOneWellFormedCharacter) {
  struct Case {
    std::string bytes;
    std::optional<char32_t> code;
  };
  const Case cases[] = {
      {"?", U'?'},
      {"\xC3\xA9", 0xE9},
      {"\xF0\x9F\x98\x80", 0x1F600},
      {"\xEF\xBF\xBD", 0xFFFD},  // a real U+FFFD is a character
      {"", std::nullopt},
      {"ab", std::nullopt},
      {"\xC3\xA9x", std::nullopt},
      {"\x80", std::nullopt},
      {"\xC3", std::nullopt},
      {"\xC0\xAF", std::nullopt},
      {"\xED\xA0\x80", std::nullopt},
      {"\xF4\x90\x80\x80", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SingleCodePoint(c.bytes), c.code) << testing::PrintToString(c.bytes);
}

}  // namespace
}  // namespace hostcommon
