/*
 * Turns a script such as "1.5:Enter 2:a" into timed keystrokes in time order. ParseKeyScript cuts
 * it at spaces and hands the two halves of each token to ParseShowSeconds and ParseKeyName. The
 * first bad token ends the parse with a message in `error` and no keys; an empty script gives an
 * empty list.
 */
#include "host/headless/key_script.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace headless {
namespace {

struct NamedKey {
  std::string_view name;
  screen::KeyStroke key;
};

// Keys that have a character carry it in the first value; the others have 0 there and their code
// in the second.
constexpr std::array<NamedKey, 25> kNamedKeys = {{
    {"Esc", {27, 0}},      {"Enter", {13, 0}}, {"Space", {32, 0}}, {"Tab", {9, 0}},
    {"Backspace", {8, 0}}, {"Up", {0, 72}},    {"Down", {0, 80}},  {"Left", {0, 75}},
    {"Right", {0, 77}},    {"Home", {0, 71}},  {"End", {0, 79}},   {"PgUp", {0, 73}},
    {"PgDn", {0, 81}},     {"Ins", {0, 82}},   {"Del", {0, 83}},   {"F1", {0, 59}},
    {"F2", {0, 60}},       {"F3", {0, 61}},    {"F4", {0, 62}},    {"F5", {0, 63}},
    {"F6", {0, 64}},       {"F7", {0, 65}},    {"F8", {0, 66}},    {"F9", {0, 67}},
    {"F10", {0, 68}},
}};

}  // namespace

std::optional<screen::KeyStroke> ParseKeyName(std::string_view name) {
  // A single printable character stands for itself, case kept. Space is left to its name, since a
  // script is cut at spaces.
  if (name.size() == 1 && name[0] > ' ' && name[0] < 127)
    return screen::KeyStroke{static_cast<std::uint8_t>(name[0]), 0};
  for (const NamedKey& k : kNamedKeys)
    if (k.name == name) return k.key;
  return std::nullopt;
}

std::optional<screen::ShowTime> ParseShowSeconds(std::string_view text) {
  double seconds = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, seconds);
  // The `ptr` test refuses trailing text, as in "1.5s". from_chars also reads "inf" and "nan", and
  // a NaN would pass both range comparisons.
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
    // For the last token find gives npos, which min turns into the script's end.
    const std::size_t stop = std::min(script.find(' ', at), script.size());
    const std::string_view token = script.substr(at, stop - at);
    at = stop;
    // The first colon divides, so "3::" types a colon at 3 seconds.
    const std::size_t colon = token.find(':');
    if (colon == std::string_view::npos) {
      error = "key \"" + std::string(token) + "\" is not T:KEY";
      return std::nullopt;
    }
    const auto time = ParseShowSeconds(token.substr(0, colon));
    if (!time) {
      error = "key time \"" + std::string(token.substr(0, colon)) +
              "\" is not a number of seconds from 0 to 1000000";
      return std::nullopt;
    }
    const auto key = ParseKeyName(token.substr(colon + 1));
    if (!key) {
      error = "unknown key \"" + std::string(token.substr(colon + 1)) + "\"";
      return std::nullopt;
    }
    keys.push_back({*time, *key});
  }
  // Stable, so keys of equal time stay as written: "2:b 1:a 1:c" types a, c, b.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const ScriptedKey& a, const ScriptedKey& b) { return a.at < b.at; });
  return keys;
}

}  // namespace headless
