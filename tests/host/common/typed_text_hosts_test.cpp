// The same bytes typed give the same keys on the desktop (SDL text input) and in the page (one
// browser key value a press): one table of cases runs against both translations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/utf8.hpp"
#include "host/sdl/key_translate.hpp"
#include "host/web/web_keys.hpp"

namespace {

using screen::KeyStroke;
using Keys = std::vector<KeyStroke>;

constexpr KeyStroke kUnknown{0, 0};  // a character code page 437 lacks

struct Case {
  const char* what;
  std::string bytes;
  Keys keys;
};

const Case kCases[] = {
    {"question mark", "?", {{'?', 0}}},
    {"letter", "a", {{'a', 0}}},
    {"space", " ", {{' ', 0}}},
    {"tilde", "~", {{'~', 0}}},
    {"e acute", "\xC3\xA9", {{0x82, 0}}},
    {"sharp s", "\xC3\x9F", {{0xE1, 0}}},
    {"no-break space", "\xC2\xA0", {{0xFF, 0}}},
    {"full block", "\xE2\x96\x88", {{0xDB, 0}}},
    {"z caron", "\xC5\xBE", {kUnknown}},
    {"euro sign", "\xE2\x82\xAC", {kUnknown}},
    {"emoji", "\xF0\x9F\x99\x82", {kUnknown}},
    {"replacement character", "\xEF\xBF\xBD", {kUnknown}},
    {"escape character", "\x1B", {}},
    {"delete character", "\x7F", {}},
    {"C1 control", "\xC2\x85", {}},
    {"several characters", "a\xC3\xBC?", {{'a', 0}, {0x81, 0}, {'?', 0}}},
    {"stray continuation byte", "\x80?", {kUnknown, {'?', 0}}},
    {"cut sequence", "\xC3?", {kUnknown, {'?', 0}}},
    {"overlong slash", "\xC0\xAF", {kUnknown, kUnknown}},
    {"surrogate", "\xED\xA0\x80", {kUnknown, kUnknown, kUnknown}},
    {"above U+10FFFF", "\xF4\x90\x80\x80", {kUnknown, kUnknown, kUnknown, kUnknown}},
};

TEST(TypedText, TheDesktopAndThePageTypeTheSameKeysForTheSameBytes) {
  for (const Case& c : kCases) {
    EXPECT_EQ(sdlhost::TranslateText(c.bytes), c.keys) << c.what;
    // The page gets one key value a press: one well-formed character types what the desktop
    // types for it; anything else is no key of the show's.
    const webhost::KeyPress press = webhost::TranslateKeyDown(c.bytes, 0);
    if (hostcommon::SingleCodePoint(c.bytes) && !c.keys.empty()) {
      ASSERT_EQ(c.keys.size(), 1u) << c.what;
      EXPECT_EQ(press, (webhost::KeyPress{webhost::KeyPress::Action::Type, c.keys[0]})) << c.what;
    } else {
      EXPECT_EQ(press, webhost::KeyPress{}) << c.what;
    }
  }
}

}  // namespace
