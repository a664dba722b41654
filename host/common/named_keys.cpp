// The table of named keys.
#include "host/common/named_keys.hpp"

#include <array>

namespace hostcommon {
namespace {

using K = NamedKey;

// StrokeOf indexes this table by the enum's value, so the rows must stand in NamedKey order. A
// stroke is {character, scan code}, one of the two being 0.
constexpr std::array<NamedKeyInfo, 25> kNamedKeys = {{
    {K::Esc, "Esc", "Escape", {27, 0}},
    {K::Enter, "Enter", "Enter", {13, 0}},
    {K::Space, "Space", "", {32, 0}},
    {K::Tab, "Tab", "Tab", {9, 0}},
    {K::Backspace, "Backspace", "Backspace", {8, 0}},
    {K::Up, "Up", "ArrowUp", {0, 72}},
    {K::Down, "Down", "ArrowDown", {0, 80}},
    {K::Left, "Left", "ArrowLeft", {0, 75}},
    {K::Right, "Right", "ArrowRight", {0, 77}},
    {K::Home, "Home", "Home", {0, 71}},
    {K::End, "End", "End", {0, 79}},
    {K::PgUp, "PgUp", "PageUp", {0, 73}},
    {K::PgDn, "PgDn", "PageDown", {0, 81}},
    {K::Ins, "Ins", "Insert", {0, 82}},
    {K::Del, "Del", "Delete", {0, 83}},
    {K::F1, "F1", "F1", {0, 59}},
    {K::F2, "F2", "F2", {0, 60}},
    {K::F3, "F3", "F3", {0, 61}},
    {K::F4, "F4", "F4", {0, 62}},
    {K::F5, "F5", "F5", {0, 63}},
    {K::F6, "F6", "F6", {0, 64}},
    {K::F7, "F7", "F7", {0, 65}},
    {K::F8, "F8", "F8", {0, 66}},
    {K::F9, "F9", "F9", {0, 67}},
    {K::F10, "F10", "F10", {0, 68}},
}};

// Checked at compile time by the static_assert below. Swapped rows fail it, and so does a row left
// out: the array's last element is then zeroed, and its key reads as Esc (0) at index 24. It walks
// the rows and not the enum, so a key added to NamedKey needs a row and a larger array size as
// well.
constexpr bool InNamedKeyOrder() {
  for (std::size_t i = 0; i < kNamedKeys.size(); ++i)
    if (static_cast<std::size_t>(kNamedKeys[i].key) != i) return false;
  return true;
}
static_assert(InNamedKeyOrder());

}  // namespace

std::span<const NamedKeyInfo> NamedKeys() {
  return kNamedKeys;
}

screen::KeyStroke StrokeOf(NamedKey key) {
  return kNamedKeys[static_cast<std::size_t>(key)].stroke;
}

// No row has an empty script name, so an empty name finds nothing without a test of its own.
std::optional<NamedKey> ByScriptName(std::string_view name) {
  for (const NamedKeyInfo& k : kNamedKeys)
    if (k.scriptName == name) return k.key;
  return std::nullopt;
}

std::optional<NamedKey> ByBrowserKey(std::string_view key) {
  // Space's row holds an empty browserKey, which an empty `key` would otherwise match.
  if (key.empty()) return std::nullopt;
  for (const NamedKeyInfo& k : kNamedKeys)
    if (k.browserKey == key) return k.key;
  return std::nullopt;
}

}  // namespace hostcommon
