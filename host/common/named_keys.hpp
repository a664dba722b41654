// The keys that type no text, once for every host: each one's keystroke for the show (Esc,
// Enter, Backspace and Tab their ASCII codes, Space its character; the navigation and function
// keys the character 0 and their PC scan code), its name in key scripts and its browser `key`
// value. A host maps its own key codes to a NamedKey and takes the keystroke from here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "screen/types.hpp"

namespace hostcommon {

enum class NamedKey : std::uint8_t {
  Esc,
  Enter,
  Space,
  Tab,
  Backspace,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PgUp,
  PgDn,
  Ins,
  Del,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
};

struct NamedKeyInfo {
  NamedKey key;
  std::string_view scriptName;  // as key scripts write it
  std::string_view browserKey;  // the browser's `key` value; empty for Space, which is a character
  screen::KeyStroke stroke;
};

// Every named key, in NamedKey order.
std::span<const NamedKeyInfo> NamedKeys();

// The keystroke the show gets for `key`.
screen::KeyStroke StrokeOf(NamedKey key);

// Function key F`n`, n from 1 to 10.
constexpr NamedKey FunctionKey(int n) {
  return static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + n - 1);
}

// The named key with this script name (case matters), or this browser `key` value.
std::optional<NamedKey> ByScriptName(std::string_view name);
std::optional<NamedKey> ByBrowserKey(std::string_view key);

}  // namespace hostcommon
