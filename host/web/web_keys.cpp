// Browser key values as keystrokes: named keys looked up by their `key` value, one character
// typed through the shared UTF-8 decoder and code page.
#include "host/web/web_keys.hpp"

#include <optional>

#include "host/common/named_keys.hpp"
#include "host/common/typed_text.hpp"
#include "host/common/utf8.hpp"

namespace webhost {

KeyPress TranslateKeyDown(std::string_view key, unsigned modifiers) {
  if (key == "Enter" && (modifiers & kAlt) != 0) return {KeyPress::Action::ToggleFullScreen, {}};
  if (key == "Pause") return {KeyPress::Action::Pause, {}};
  if (const auto named = hostcommon::ByBrowserKey(key))
    return {KeyPress::Action::Type, hostcommon::StrokeOf(*named)};

  // A value of more than one character, or not well-formed, is a key the show has no code for.
  const std::optional<char32_t> c = hostcommon::SingleCodePoint(key);
  if (!c) return {};
  const std::optional<screen::KeyStroke> stroke = hostcommon::CharacterStroke(*c);
  if (!stroke) return {};
  // AltGr arrives as Ctrl+Alt on some systems and still types its character.
  const bool shortcut = (modifiers & kMeta) != 0 || (modifiers & (kCtrl | kAlt)) == kCtrl;
  if (shortcut) return {};
  return {KeyPress::Action::Type, *stroke};
}

}  // namespace webhost
