// A scripted key timeline, typed by the capture tool (and by a player's attract mode): "T:KEY T:KEY
// ...", each key typed at show time T. KEY is one printable character or a key name
// (host/common/named_keys.hpp): Esc Enter Space Tab Backspace Up Down Left Right Home End PgUp PgDn
// Ins Del F1..F10.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/show_time.hpp"
#include "screen/types.hpp"

namespace hostcommon {

struct ScriptedKey {
  screen::ShowTime at = 0;
  screen::KeyStroke key;
  bool operator==(const ScriptedKey&) const = default;
};

// The keystroke a key name or single printable character stands for.
std::optional<screen::KeyStroke> ParseKeyName(std::string_view name);

// Puts `keys` in time order; keys of one time keep their order. A stable merge sort, O(n log n):
// a script of tens of thousands of keys is read at once.
void SortByTime(std::vector<ScriptedKey>& keys);

// Keys in time order (keys of one time in the script's order). On a fault, nullopt and `error`
// names it.
std::optional<std::vector<ScriptedKey>> ParseKeyScript(std::string_view script, std::string& error);

// A show time in seconds: a finite, non-negative real of at most 1e6 s.
std::optional<screen::ShowTime> ParseShowSeconds(std::string_view text);

}  // namespace hostcommon
