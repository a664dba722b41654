// Browser key values as the show's keystrokes: the same codes as the desktop's.
#include "host/web/web_keys.hpp"

#include <gtest/gtest.h>

#include <string>

namespace webhost {
namespace {

using Action = KeyPress::Action;

KeyPress Typed(std::uint8_t ascii, std::uint8_t scan) {
  return {Action::Type, {ascii, scan}};
}
const KeyPress kNothing{};

TEST(TranslateKeyDown, NamedKeysAreTheirAsciiOrScanCodes) {
  struct Case {
    const char* key;
    KeyPress press;
  };
  const Case cases[] = {
      {"Escape", Typed(27, 0)},     {"Enter", Typed(13, 0)},     {"Backspace", Typed(8, 0)},
      {"Tab", Typed(9, 0)},         {"ArrowUp", Typed(0, 72)},   {"ArrowLeft", Typed(0, 75)},
      {"ArrowRight", Typed(0, 77)}, {"ArrowDown", Typed(0, 80)}, {"Home", Typed(0, 71)},
      {"End", Typed(0, 79)},        {"PageUp", Typed(0, 73)},    {"PageDown", Typed(0, 81)},
      {"Insert", Typed(0, 82)},     {"Delete", Typed(0, 83)},    {"F1", Typed(0, 59)},
      {"F2", Typed(0, 60)},         {"F5", Typed(0, 63)},        {"F9", Typed(0, 67)},
      {"F10", Typed(0, 68)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TranslateKeyDown(c.key, 0), c.press) << c.key;
    // Shift and Ctrl do not change a key that types no text.
    EXPECT_EQ(TranslateKeyDown(c.key, kCtrl), c.press) << "Ctrl+" << c.key;
  }
}

TEST(TranslateKeyDown, OneCharacterTypesItself) {
  EXPECT_EQ(TranslateKeyDown("?", 0), Typed('?', 0));
  EXPECT_EQ(TranslateKeyDown("a", 0), Typed('a', 0));
  EXPECT_EQ(TranslateKeyDown("Z", 0), Typed('Z', 0));
  EXPECT_EQ(TranslateKeyDown(" ", 0), Typed(' ', 0));
  EXPECT_EQ(TranslateKeyDown("~", 0), Typed('~', 0));
  // AltGr is Ctrl+Alt on some systems and still types its character.
  EXPECT_EQ(TranslateKeyDown("@", kCtrl | kAlt), Typed('@', 0));
  EXPECT_EQ(TranslateKeyDown("q", kAlt), Typed('q', 0));
}

TEST(TranslateKeyDown, CharactersBeyondAsciiAreCodePage437) {
  EXPECT_EQ(TranslateKeyDown("\xC3\xA9", 0), Typed(0x82, 0));      // é
  EXPECT_EQ(TranslateKeyDown("\xC3\x87", 0), Typed(0x80, 0));      // Ç
  EXPECT_EQ(TranslateKeyDown("\xC2\xA0", 0), Typed(0xFF, 0));      // no-break space
  EXPECT_EQ(TranslateKeyDown("\xE2\x96\x88", 0), Typed(0xDB, 0));  // █
  // One the code page lacks is still a key press: the extended key with scan code 0.
  EXPECT_EQ(TranslateKeyDown("\xC4\x85", 0), Typed(0, 0));          // ą
  EXPECT_EQ(TranslateKeyDown("\xF0\x9F\x98\x80", 0), Typed(0, 0));  // an emoji
}

TEST(TranslateKeyDown, ModifiersDeadKeysAndShortcutsGiveNothing) {
  for (const char* key : {"Shift", "Control", "Alt", "AltGraph", "Meta", "CapsLock", "NumLock",
                          "Dead", "Unidentified", "F11", "F12", "ContextMenu", "", "ab"})
    EXPECT_EQ(TranslateKeyDown(key, 0), kNothing) << key;
  EXPECT_EQ(TranslateKeyDown("r", kCtrl), kNothing);
  EXPECT_EQ(TranslateKeyDown("c", kMeta), kNothing);
  EXPECT_EQ(TranslateKeyDown("?", kMeta | kAlt), kNothing);
}

TEST(TranslateKeyDown, MalformedOrControlCharactersGiveNothing) {
  for (const std::string& key :
       {std::string("\x7F"), std::string("\x1B"), std::string("\xC2\x85"), std::string("\xC3"),
        std::string("\xC3\xA9x"), std::string("\x80"), std::string("\xF5\x80\x80\x80")})
    EXPECT_EQ(TranslateKeyDown(key, 0), kNothing) << testing::PrintToString(key);
}

TEST(TranslateKeyDown, AltEnterTogglesFullScreenAndPauseThePause) {
  EXPECT_EQ(TranslateKeyDown("Enter", kAlt).action, Action::ToggleFullScreen);
  EXPECT_EQ(TranslateKeyDown("Enter", kCtrl | kAlt).action, Action::ToggleFullScreen);
  EXPECT_EQ(TranslateKeyDown("Enter", kCtrl), Typed(13, 0));
  // Pause is never typed into the show, whatever is held.
  for (const unsigned modifiers : {0U, kCtrl, kAlt, kMeta})
    EXPECT_EQ(TranslateKeyDown("Pause", modifiers).action, Action::Pause) << modifiers;
}

}  // namespace
}  // namespace webhost
