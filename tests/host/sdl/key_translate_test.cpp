// SDL key presses and text input as the show's keystrokes.
#include "host/sdl/key_translate.hpp"

#include <gtest/gtest.h>

namespace sdlhost {
namespace {

using Action = KeyPress::Action;

// Value-initialised, so a field the test does not set is zero. The scancode is derived from the
// key code, so both describe the same key whichever of them a translation reads.
SDL_Keysym Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Keysym keysym{};
  keysym.scancode = SDL_GetScancodeFromKey(sym);
  keysym.sym = sym;
  keysym.mod = mod;
  return keysym;
}

// The whole KeyPress a key meant for the show must give. Comparing against it checks the action
// and both bytes at once, where the tests of window keys compare the action alone.
KeyPress Typed(std::uint8_t ascii, std::uint8_t scan) {
  return {Action::Type, {ascii, scan}};
}

TEST(TranslateKeyDown, ControlKeysAreTheirAsciiCodes) {
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_ESCAPE)), Typed(27, 0));
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_RETURN)), Typed(13, 0));
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_KP_ENTER)), Typed(13, 0));
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_BACKSPACE)), Typed(8, 0));
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_TAB)), Typed(9, 0));
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_ESCAPE, KMOD_LSHIFT)), Typed(27, 0));
}

// An extended key has no ASCII code, so that byte is 0 and the scan code tells the keys apart. For
// F1 to F10 the scan code is the key's number plus 58: F5 gives 63, F10 gives 68. F9 is left out
// because it toggles the captions and never reaches the show.
TEST(TranslateKeyDown, ExtendedKeysAreZeroAndTheirScanCode) {
  struct Case {
    SDL_Keycode sym;
    std::uint8_t scan;
  };
  const Case cases[] = {
      {SDLK_UP, 72},  {SDLK_LEFT, 75},   {SDLK_RIGHT, 77},    {SDLK_DOWN, 80},   {SDLK_HOME, 71},
      {SDLK_END, 79}, {SDLK_PAGEUP, 73}, {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
      {SDLK_F1, 59},  {SDLK_F2, 60},     {SDLK_F5, 63},       {SDLK_F8, 66},     {SDLK_F10, 68},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TranslateKeyDown(Key(c.sym)), Typed(0, c.scan)) << SDL_GetKeyName(c.sym);
}

// With Num Lock off each keypad key must give the same pair as its namesake above: 4 is Left (75),
// the period is Delete (83).
TEST(TranslateKeyDown, TheKeypadNavigatesOnlyWithNumLockOff) {
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_KP_4)), Typed(0, 75));
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_KP_6)), Typed(0, 77));
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_KP_8)), Typed(0, 72));
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_KP_PERIOD)), Typed(0, 83));
  // With Num Lock on the digit arrives as text input instead.
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_KP_4, KMOD_NUM)).action, Action::Ignore);
}

// SDL reports a printable key twice, as a key press and as text input. Only the text may be typed,
// or each letter would reach the show two times.
TEST(TranslateKeyDown, KeysThatTypeTextAndModifiersAloneGiveNothing) {
  const SDL_Keycode silent[] = {SDLK_a,     SDLK_QUESTION, SDLK_SLASH,        SDLK_SPACE,
                                SDLK_1,     SDLK_LSHIFT,   SDLK_RSHIFT,       SDLK_LCTRL,
                                SDLK_RCTRL, SDLK_LALT,     SDLK_RALT,         SDLK_LGUI,
                                SDLK_RGUI,  SDLK_CAPSLOCK, SDLK_NUMLOCKCLEAR, SDLK_MODE};
  for (const SDL_Keycode sym : silent)
    EXPECT_EQ(TranslateKeyDown(Key(sym, KMOD_NUM)).action, Action::Ignore) << SDL_GetKeyName(sym);
}

TEST(TranslateKeyDown, PauseF9F12AndCtrlQAreTheWindowsOwnAndNotKeysForTheShow) {
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_q, KMOD_LCTRL)).action, Action::Quit);
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_q, KMOD_RCTRL | KMOD_CAPS)).action, Action::Quit);
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_q)).action, Action::Ignore);  // "q" comes as text
  // Holding Ctrl is not enough to quit: Alt must be up as well, while Caps Lock above makes no
  // difference.
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_q, KMOD_LCTRL | KMOD_LALT)).action, Action::Ignore);
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_PAUSE)).action, Action::Pause);
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_PAUSE, KMOD_LSHIFT)).action, Action::Pause);
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_F12)).action, Action::Screenshot);
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_F12, KMOD_NUM)).action, Action::Screenshot);
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_F9)).action, Action::ToggleCaptions);
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_F9, KMOD_LSHIFT)).action, Action::ToggleCaptions);
}

// Alt has to be looked at before the plain Enter mapping, otherwise these presses would come out
// as Typed(13, 0).
TEST(TranslateKeyDown, AltEnterAndF11ToggleFullScreenAndAreNotKeysForTheShow) {
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_RETURN, KMOD_LALT)).action, Action::ToggleFullScreen);
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_RETURN, KMOD_RALT)).action, Action::ToggleFullScreen);
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_KP_ENTER, KMOD_LALT)).action, Action::ToggleFullScreen);
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_F11)).action, Action::ToggleFullScreen);
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_F11, KMOD_LSHIFT)).action, Action::ToggleFullScreen);
  // Enter with other modifiers is still Enter.
  EXPECT_EQ(TranslateKeyDown(Key(SDLK_RETURN, KMOD_LSHIFT | KMOD_LCTRL)), Typed(13, 0));
}

// Makes one keystroke per byte, so it suits ASCII text only. The cast is needed because a plain
// char in braces would be a narrowing conversion.
std::vector<screen::KeyStroke> Ascii(std::string_view text) {
  std::vector<screen::KeyStroke> keys;
  for (const char c : text) keys.push_back({static_cast<std::uint8_t>(c), 0});
  return keys;
}

// Space (0x20) and "~" (0x7E) are the two ends of the printable range.
TEST(TranslateText, PrintableAsciiIsTypedAsItself) {
  EXPECT_EQ(TranslateText("?"), Ascii("?"));
  EXPECT_EQ(TranslateText(" aZ~"), Ascii(" aZ~"));
  EXPECT_TRUE(TranslateText("").empty());
}

TEST(TranslateText, OtherCharactersAreTypedInCodePage437OrAsAPlainKeyPress) {
  using screen::KeyStroke;
  // The two UTF-8 bytes decode to U+00E9 (0x03 << 6 | 0x29), which code page 437 holds at 0x82.
  EXPECT_EQ(TranslateText("\xC3\xA9"), (std::vector<KeyStroke>{{0x82, 0}}));       // é
  EXPECT_EQ(TranslateText("\xC3\x9F"), (std::vector<KeyStroke>{{0xE1, 0}}));       // ß
  EXPECT_EQ(TranslateText("\xC2\xB0"), (std::vector<KeyStroke>{{0xF8, 0}}));       // °
  // A character without a code there still gives one keystroke, of two zeros, so the press is not
  // lost. It is one per character and not per byte: the next two take three and four bytes.
  EXPECT_EQ(TranslateText("\xC5\xBE"), (std::vector<KeyStroke>{{0, 0}}));          // ž: not in 437
  EXPECT_EQ(TranslateText("\xE2\x82\xAC"), (std::vector<KeyStroke>{{0, 0}}));      // €
  EXPECT_EQ(TranslateText("\xF0\x9F\x99\x82"), (std::vector<KeyStroke>{{0, 0}}));  // an emoji
  EXPECT_EQ(TranslateText("a\xC3\xBC?"),
            (std::vector<KeyStroke>{{'a', 0}, {0x81, 0}, {'?', 0}}));  // ü between two
}

// Tab and Enter already arrive through TranslateKeyDown, so typing them here as well would double
// them.
TEST(TranslateText, ControlCharactersAndBrokenSequencesAreSkippedOrReplaced) {
  EXPECT_TRUE(TranslateText("\t\r\n\x7F").empty());
  // A lone continuation byte or a cut sequence is one unknown character, the rest is kept.
  EXPECT_EQ(TranslateText("\x80?"), (std::vector<screen::KeyStroke>{{0, 0}, {'?', 0}}));
  // 0xC3 announces a second byte, but "?" is not a continuation byte. It must be left for the next
  // character and not swallowed with the broken one.
  EXPECT_EQ(TranslateText("\xC3?"), (std::vector<screen::KeyStroke>{{0, 0}, {'?', 0}}));
}

}  // namespace
}  // namespace sdlhost
