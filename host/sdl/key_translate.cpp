// SDL key presses and text input as keystrokes: the key table and a small UTF-8 reader.
#include "host/sdl/key_translate.hpp"

#include <array>
#include <cstdint>

#include "host/keys/cp437.hpp"

namespace sdlhost {
namespace {

constexpr KeyPress Type(std::uint8_t ascii) {
  return hostkeys::TypeKey(ascii);
}
constexpr KeyPress Extended(std::uint8_t scan) {
  return hostkeys::ExtendedKey(scan);
}
constexpr KeyPress kIgnore{};
constexpr KeyPress kToggle{KeyPress::Action::ToggleFullScreen, {}};

// PC scan codes of the extended keys.
constexpr std::uint8_t kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                       kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83, kF1 = 59;

// The keypad's navigation keys, which it gives while Num Lock is off (with it on, they type
// digits through text input).
KeyPress KeypadNavigation(SDL_Keycode key) {
  switch (key) {
    case SDLK_KP_7:
      return Extended(kHome);
    case SDLK_KP_8:
      return Extended(kUp);
    case SDLK_KP_9:
      return Extended(kPageUp);
    case SDLK_KP_4:
      return Extended(kLeft);
    case SDLK_KP_6:
      return Extended(kRight);
    case SDLK_KP_1:
      return Extended(kEnd);
    case SDLK_KP_2:
      return Extended(kDown);
    case SDLK_KP_3:
      return Extended(kPageDown);
    case SDLK_KP_0:
      return Extended(kInsert);
    case SDLK_KP_PERIOD:
      return Extended(kDelete);
    default:
      return kIgnore;
  }
}

screen::KeyStroke CharacterKey(char32_t c) {
  const auto code = hostkeys::Cp437Code(c);
  return code ? screen::KeyStroke{*code, 0} : screen::KeyStroke{0, 0};
}

// Decodes the next UTF-8 sequence at `at`, moving past it; a malformed byte decodes as U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || lead > 0xF4) return U'\uFFFD';
  char32_t c = lead & (0x3F >> extra);
  for (; extra > 0; --extra) {
    if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80)
      return U'\uFFFD';
    c = (c << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
  }
  return c;
}

}  // namespace

KeyPress TranslateKeyDown(const SDL_Keysym& keysym) {
  const SDL_Keycode key = keysym.sym;
  const bool alt = (keysym.mod & KMOD_ALT) != 0;
  switch (key) {
    case SDLK_F11:
      return kToggle;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return alt ? kToggle : Type(13);
    case SDLK_ESCAPE:
      return Type(27);
    case SDLK_BACKSPACE:
      return Type(8);
    case SDLK_TAB:
      return Type(9);
    case SDLK_UP:
      return Extended(kUp);
    case SDLK_LEFT:
      return Extended(kLeft);
    case SDLK_RIGHT:
      return Extended(kRight);
    case SDLK_DOWN:
      return Extended(kDown);
    case SDLK_HOME:
      return Extended(kHome);
    case SDLK_END:
      return Extended(kEnd);
    case SDLK_PAGEUP:
      return Extended(kPageUp);
    case SDLK_PAGEDOWN:
      return Extended(kPageDown);
    case SDLK_INSERT:
      return Extended(kInsert);
    case SDLK_DELETE:
      return Extended(kDelete);
    default:
      break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F10)
    return Extended(static_cast<std::uint8_t>(kF1 + (key - SDLK_F1)));
  if ((keysym.mod & KMOD_NUM) == 0) return KeypadNavigation(key);
  return kIgnore;
}

std::vector<screen::KeyStroke> TranslateText(std::string_view utf8) {
  std::vector<screen::KeyStroke> keys;
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t c = NextCodePoint(utf8, at);
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) continue;
    keys.push_back(CharacterKey(c));
  }
  return keys;
}

}  // namespace sdlhost
