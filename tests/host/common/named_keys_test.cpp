// The shared table of named keys: each key's keystroke, script name and browser key value.
#include "host/common/named_keys.hpp"

#include <gtest/gtest.h>

namespace hostcommon {
namespace {

// Each row is followed from script name to key, from key to keystroke and browser value, and from
// browser value back to the same key.
TEST(NamedKeys, EveryKeyHasItsKeystrokeScriptNameAndBrowserValue) {
  struct Case {
    const char* script;
    const char* browser;
    screen::KeyStroke stroke;
  };
  const Case cases[] = {
      {"Esc", "Escape", {27, 0}},
      {"Enter", "Enter", {13, 0}},
      {"Space", "", {32, 0}},
      {"Tab", "Tab", {9, 0}},
      {"Backspace", "Backspace", {8, 0}},
      {"Up", "ArrowUp", {0, 72}},
      {"Down", "ArrowDown", {0, 80}},
      {"Left", "ArrowLeft", {0, 75}},
      {"Right", "ArrowRight", {0, 77}},
      {"Home", "Home", {0, 71}},
      {"End", "End", {0, 79}},
      {"PgUp", "PageUp", {0, 73}},
      {"PgDn", "PageDown", {0, 81}},
      {"Ins", "Insert", {0, 82}},
      {"Del", "Delete", {0, 83}},
      {"F1", "F1", {0, 59}},
      {"F2", "F2", {0, 60}},
      {"F3", "F3", {0, 61}},
      {"F4", "F4", {0, 62}},
      {"F5", "F5", {0, 63}},
      {"F6", "F6", {0, 64}},
      {"F7", "F7", {0, 65}},
      {"F8", "F8", {0, 66}},
      {"F9", "F9", {0, 67}},
      {"F10", "F10", {0, 68}},
  };
  // A key added to the shared table without a row here fails at this line.
  ASSERT_EQ(NamedKeys().size(), std::size(cases));
  for (const Case& c : cases) {
    const std::optional<NamedKey> key = ByScriptName(c.script);
    ASSERT_TRUE(key) << c.script;
    EXPECT_EQ(StrokeOf(*key), c.stroke) << c.script;
    // The key's own value is its index in NamedKeys(), so the enumerators and the table must stay
    // in the same order.
    EXPECT_EQ(NamedKeys()[static_cast<std::size_t>(*key)].browserKey, c.browser) << c.script;
    // Space has no browser value, and an empty one must find no key, so the way back is left out
    // for it.
    if (*c.browser != '\0') {
      EXPECT_EQ(ByBrowserKey(c.browser), key) << c.browser;
    }
  }
  // The second number of F1 to F10 runs on without a gap: 58 + 1 = 59 for F1, 58 + 10 = 68 for
  // F10.
  for (int n = 1; n <= 10; ++n)
    EXPECT_EQ(StrokeOf(FunctionKey(n)), (screen::KeyStroke{0, static_cast<std::uint8_t>(58 + n)}));
}

// The two lookups must not accept each other's spellings: "Escape" is no script name and "Esc" no
// browser value. F0 and F11 lie just outside the function keys.
TEST(NamedKeys, OtherNamesAndValuesAreNoNamedKey) {
  for (const char* name : {"", "esc", "Escape", "ArrowUp", "F11", "F0", " ", "Shift"})
    EXPECT_EQ(ByScriptName(name), std::nullopt) << name;
  // Space is a character to the browser, typed through the text path.
  for (const char* value : {"", " ", "Esc", "Up", "PgUp", "F11", "Shift", "Dead"})
    EXPECT_EQ(ByBrowserKey(value), std::nullopt) << value;
}

}  // namespace
}  // namespace hostcommon
