// Key scripts: times in seconds of show time, keys by character or by their shared names.
#include "host/common/key_script.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "host/common/named_keys.hpp"
#include "host/common/printable.hpp"

namespace hostcommon {

// One character is taken as itself, so "a" types a and "A" types A. Space, control characters, DEL
// and bytes past ASCII fail the range test whether char is signed or not, so a space has to be
// written by its name, Space.
std::optional<screen::KeyStroke> ParseKeyName(std::string_view name) {
  if (name.size() == 1 && name[0] > ' ' && name[0] < 127)
    return screen::KeyStroke{static_cast<std::uint8_t>(name[0]), 0};
  if (const std::optional<NamedKey> key = ByScriptName(name)) return StrokeOf(*key);
  return std::nullopt;
}

std::optional<screen::ShowTime> ParseShowSeconds(std::string_view text) {
  double seconds = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, seconds);
  // from_chars stops at the first character it can't use, so ptr must reach the end or "5s" would
  // pass as 5. It also reads "inf" and "nan", and a NaN would slip past both range comparisons,
  // which is why isfinite is asked.
  if (ec != std::errc{} || ptr != end || !std::isfinite(seconds) || seconds < 0 || seconds > 1e6)
    return std::nullopt;
  return screen::FromSeconds(seconds);
}

std::optional<std::vector<ScriptedKey>> ParseKeyScript(std::string_view script,
                                                       std::string& error) {
  std::vector<ScriptedKey> keys;
  std::size_t at = 0;
  while (at < script.size()) {
    if (script[at] == ' ') {
      ++at;
      continue;
    }
    // For the last token find returns npos, the largest size_t, and min turns that into the end of
    // the script.
    const std::size_t stop = std::min(script.find(' ', at), script.size());
    const std::string_view token = script.substr(at, stop - at);
    at = stop;
    // The split is at the first colon, which leaves a colon free to be the key: "2::" types : at 2
    // seconds.
    const std::size_t colon = token.find(':');
    if (colon == std::string_view::npos) {
      error = "key \"" + Printable(token) + "\" is not T:KEY";
      return std::nullopt;
    }
    const auto time = ParseShowSeconds(token.substr(0, colon));
    if (!time) {
      error = "key time \"" + Printable(token.substr(0, colon)) +
              "\" is not a number of seconds from 0 to 1000000";
      return std::nullopt;
    }
    const auto key = ParseKeyName(token.substr(colon + 1));
    if (!key) {
      error = "unknown key \"" + Printable(token.substr(colon + 1)) + "\"";
      return std::nullopt;
    }
    keys.push_back({*time, *key});
  }
  // The script may list its keys in any order: "2:b 1:a" comes back as a, then b.
  SortByTime(keys);
  return keys;
}

void SortByTime(std::vector<ScriptedKey>& keys) {
  std::stable_sort(keys.begin(), keys.end(),
                   [](const ScriptedKey& a, const ScriptedKey& b) { return a.at < b.at; });
}

}  // namespace hostcommon
