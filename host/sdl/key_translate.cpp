// SDL key presses and text input as keystrokes: SDL's key codes mapped to the shared named keys.
#include "host/sdl/key_translate.hpp"

#include <cstddef>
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

struct SdlKey {
  SDL_Keycode code;
  NamedKey key;
};

// The keys that type no text (F1..F10 follow from their codes).
constexpr SdlKey kNamed[] = {
    {SDLK_RETURN, NamedKey::Enter},  {SDLK_KP_ENTER, NamedKey::Enter},
    {SDLK_ESCAPE, NamedKey::Esc},    {SDLK_BACKSPACE, NamedKey::Backspace},
    {SDLK_TAB, NamedKey::Tab},       {SDLK_UP, NamedKey::Up},
    {SDLK_LEFT, NamedKey::Left},     {SDLK_RIGHT, NamedKey::Right},
    {SDLK_DOWN, NamedKey::Down},     {SDLK_HOME, NamedKey::Home},
    {SDLK_END, NamedKey::End},       {SDLK_PAGEUP, NamedKey::PgUp},
    {SDLK_PAGEDOWN, NamedKey::PgDn}, {SDLK_INSERT, NamedKey::Ins},
    {SDLK_DELETE, NamedKey::Del},
};

// The keypad's navigation keys, which it gives while Num Lock is off (with it on, they type
// digits through text input).
constexpr SdlKey kKeypadNavigation[] = {
    {SDLK_KP_7, NamedKey::Home},     {SDLK_KP_8, NamedKey::Up},    {SDLK_KP_9, NamedKey::PgUp},
    {SDLK_KP_4, NamedKey::Left},     {SDLK_KP_6, NamedKey::Right}, {SDLK_KP_1, NamedKey::End},
    {SDLK_KP_2, NamedKey::Down},     {SDLK_KP_3, NamedKey::PgDn},  {SDLK_KP_0, NamedKey::Ins},
    {SDLK_KP_PERIOD, NamedKey::Del},
};

template <std::size_t N>
std::optional<NamedKey> Find(const SdlKey (&table)[N], SDL_Keycode code) {
  for (const SdlKey& k : table)
    if (k.code == code) return k.key;
  return std::nullopt;
}

// The named key of a key that types no text.
std::optional<NamedKey> Named(SDL_Keycode code) {
  if (code >= SDLK_F1 && code <= SDLK_F10) return hostcommon::FunctionKey(1 + (code - SDLK_F1));
  return Find(kNamed, code);
}

}  // namespace

KeyPress TranslateKeyDown(const SDL_Keysym& keysym) {
  const SDL_Keycode key = keysym.sym;
  if (key == SDLK_F11) return kToggle;
  if (key == SDLK_PAUSE) return {KeyPress::Action::Pause, {}};
  if (key == SDLK_F12) return {KeyPress::Action::Screenshot, {}};
  if (key == SDLK_F9) return {KeyPress::Action::ToggleCaptions, {}};
  // Ctrl+Q, as desktop programs quit; with Alt or the logo key too it is some other shortcut.
  if (key == SDLK_q && (keysym.mod & KMOD_CTRL) != 0 && (keysym.mod & (KMOD_ALT | KMOD_GUI)) == 0)
    return {KeyPress::Action::Quit, {}};
  const std::optional<NamedKey> named = Named(key);
  if (named == NamedKey::Enter && (keysym.mod & KMOD_ALT) != 0) return kToggle;
  if (named) return Type(*named);
  if ((keysym.mod & KMOD_NUM) == 0)
    if (const std::optional<NamedKey> pad = Find(kKeypadNavigation, key)) return Type(*pad);
  return kIgnore;
}

std::vector<screen::KeyStroke> TranslateText(std::string_view utf8) {
  return hostcommon::TextStrokes(utf8);
}

}  // namespace sdlhost
