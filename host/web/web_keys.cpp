// Browser key values as keystrokes: the table of named keys and a one-character check.
#include "host/web/web_keys.hpp"

#include <array>
#include <optional>

#include "host/keys/cp437.hpp"

namespace webhost {
namespace {

constexpr KeyPress Type(std::uint8_t ascii) {
  return hostkeys::TypeKey(ascii);
}
constexpr KeyPress Extended(std::uint8_t scan) {
  return hostkeys::ExtendedKey(scan);
}

struct Named {
  std::string_view key;
  KeyPress press;
};

// The keys that type no text. The keypad gives these same values with Num Lock off.
constexpr std::array<Named, 24> kNamed = {{
    {"Escape", Type(27)},         {"Enter", Type(13)},
    {"Backspace", Type(8)},       {"Tab", Type(9)},
    {"ArrowUp", Extended(72)},    {"ArrowLeft", Extended(75)},
    {"ArrowRight", Extended(77)}, {"ArrowDown", Extended(80)},
    {"Home", Extended(71)},       {"End", Extended(79)},
    {"PageUp", Extended(73)},     {"PageDown", Extended(81)},
    {"Insert", Extended(82)},     {"Delete", Extended(83)},
    {"F1", Extended(59)},         {"F2", Extended(60)},
    {"F3", Extended(61)},         {"F4", Extended(62)},
    {"F5", Extended(63)},         {"F6", Extended(64)},
    {"F7", Extended(65)},         {"F8", Extended(66)},
    {"F9", Extended(67)},         {"F10", Extended(68)},
}};

// The one code point `utf8` holds, or none when it holds more, fewer or malformed ones.
std::optional<char32_t> SingleCodePoint(std::string_view utf8) {
  if (utf8.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(utf8[0]);
  const std::size_t extra = lead < 0x80    ? 0
                            : lead >= 0xF0 ? 3
                            : lead >= 0xE0 ? 2
                            : lead >= 0xC0 ? 1
                                           : 9;
  if (extra == 9 || lead > 0xF4 || utf8.size() != extra + 1) return std::nullopt;
  char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  for (std::size_t i = 1; i <= extra; ++i) {
    const auto next = static_cast<unsigned char>(utf8[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  return c;
}

}  // namespace

KeyPress TranslateKeyDown(std::string_view key, unsigned modifiers) {
  if (key == "Enter" && (modifiers & kAlt) != 0) return {KeyPress::Action::ToggleFullScreen, {}};
  for (const Named& named : kNamed)
    if (named.key == key) return named.press;

  const std::optional<char32_t> c = SingleCodePoint(key);
  if (!c) return {};
  if (*c < 0x20 || *c == 0x7F || (*c >= 0x80 && *c < 0xA0)) return {};
  // AltGr arrives as Ctrl+Alt on some systems and still types its character.
  const bool shortcut = (modifiers & kMeta) != 0 || (modifiers & (kCtrl | kAlt)) == kCtrl;
  if (shortcut) return {};
  const std::optional<std::uint8_t> code = hostkeys::Cp437Code(*c);
  return code ? Type(*code) : Extended(0);
}

}  // namespace webhost
