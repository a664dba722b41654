// SDL key presses and text input as keystrokes: SDL's key codes mapped to the shared named keys.
#include "host/sdl/key_translate.hpp"

#include <cstdint>
#include <optional>

#include "host/common/named_keys.hpp"
#include "host/common/typed_text.hpp"

namespace sdlhost {
namespace {

using hostcommon::NamedKey;

constexpr KeyPress kIgnore{};
constexpr KeyPress kToggle{KeyPress::Action::ToggleFullScreen, {}};

KeyPress Type(NamedKey key) {
  return {KeyPress::Action::Type, hostcommon::StrokeOf(key)};
}

// The keypad's navigation keys, which it gives while Num Lock is off (with it on, they type
// digits through text input).
std::optional<NamedKey> KeypadNavigation(SDL_Keycode key) {
  switch (key) {
    case SDLK_KP_7:
      return NamedKey::Home;
    case SDLK_KP_8:
      return NamedKey::Up;
    case SDLK_KP_9:
      return NamedKey::PgUp;
    case SDLK_KP_4:
      return NamedKey::Left;
    case SDLK_KP_6:
      return NamedKey::Right;
    case SDLK_KP_1:
      return NamedKey::End;
    case SDLK_KP_2:
      return NamedKey::Down;
    case SDLK_KP_3:
      return NamedKey::PgDn;
    case SDLK_KP_0:
      return NamedKey::Ins;
    case SDLK_KP_PERIOD:
      return NamedKey::Del;
    default:
      return std::nullopt;
  }
}

// The named key of a key that types no text.
std::optional<NamedKey> Named(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return NamedKey::Enter;
    case SDLK_ESCAPE:
      return NamedKey::Esc;
    case SDLK_BACKSPACE:
      return NamedKey::Backspace;
    case SDLK_TAB:
      return NamedKey::Tab;
    case SDLK_UP:
      return NamedKey::Up;
    case SDLK_LEFT:
      return NamedKey::Left;
    case SDLK_RIGHT:
      return NamedKey::Right;
    case SDLK_DOWN:
      return NamedKey::Down;
    case SDLK_HOME:
      return NamedKey::Home;
    case SDLK_END:
      return NamedKey::End;
    case SDLK_PAGEUP:
      return NamedKey::PgUp;
    case SDLK_PAGEDOWN:
      return NamedKey::PgDn;
    case SDLK_INSERT:
      return NamedKey::Ins;
    case SDLK_DELETE:
      return NamedKey::Del;
    default:
      break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F10) return hostcommon::FunctionKey(1 + (key - SDLK_F1));
  return std::nullopt;
}

}  // namespace

KeyPress TranslateKeyDown(const SDL_Keysym& keysym) {
  const SDL_Keycode key = keysym.sym;
  if (key == SDLK_F11) return kToggle;
  const std::optional<NamedKey> named = Named(key);
  if (named == NamedKey::Enter && (keysym.mod & KMOD_ALT) != 0) return kToggle;
  if (named) return Type(*named);
  if ((keysym.mod & KMOD_NUM) == 0)
    if (const std::optional<NamedKey> pad = KeypadNavigation(key)) return Type(*pad);
  return kIgnore;
}

std::vector<screen::KeyStroke> TranslateText(std::string_view utf8) {
  return hostcommon::TextStrokes(utf8);
}

}  // namespace sdlhost
