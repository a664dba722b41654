// The shared option values, parsed exactly (from_chars) and checked for range.
#include "host/common/option_values.hpp"

#include <charconv>
#include <cmath>

#include "screen/clock.hpp"
#include "screen/random.hpp"

namespace hostcommon {

std::string TakeSeed(const std::string& value, std::optional<std::int64_t>& seed) {
  std::int64_t parsed = 0;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, parsed);
  // The whole text must be one number within the bounds; "12x" stops short of the end and a number
  // too large for 64 bits sets ec. On a fault `seed` keeps what it held. The message spells the
  // bounds out, so it must change along with kMaxWholeSeed.
  if (ec != std::errc{} || ptr != end || parsed < -screen::Random::kMaxWholeSeed ||
      parsed > screen::Random::kMaxWholeSeed)
    return BadValue("seed", value, "is not a whole number from -4294967295 to 4294967295");
  seed = parsed;
  return "";
}

std::string TakeClock(const std::string& value, double& clockStart) {
  if (screen::ParseTimeOfDay(value.c_str(), clockStart)) return "";
  return BadValue("clock", value, "is not HH:MM:SS or HH:MM:SS.hh");
}

std::string TakeClock(const std::string& value, std::optional<double>& clockStart) {
  double start = 0;
  // `start` is a plain double, so this calls the overload above and not itself. Going through a
  // local leaves `clockStart` as it was when the value is bad.
  std::string fault = TakeClock(value, start);
  if (fault.empty()) clockStart = start;
  return fault;
}

std::string ClockText(double secondsSinceMidnight) {
  constexpr double kDay = 24 * 60 * 60 * 100;
  // A reading of HH:MM:SS.hh may fall a rounding error short of its hundredth: it is that one.
  const double hundredths = std::floor(secondsSinceMidnight * 100 + 1e-6);
  // Negative, infinite and NaN readings become midnight, and fmod wraps whole days, so 86400
  // seconds gives 00:00:00.00 too. Both come before the cast, since converting a double that
  // doesn't fit an int is undefined.
  const auto h = static_cast<int>(
      std::isfinite(hundredths) && hundredths >= 0 ? std::fmod(hundredths, kDay) : 0);
  std::string text = "00:00:00.00";
  // Hours, minutes, seconds and hundredths: 45296.78 seconds is h = 4529678, which gives 12, 34,
  // 56 and 78.
  const int fields[] = {h / 360000, h / 6000 % 60, h / 100 % 60, h % 100};
  for (std::size_t i = 0; i < 4; ++i) {
    // Fields start at 0, 3, 6 and 9, so the template's separators at 2, 5 and 8 stay.
    text[i * 3] = static_cast<char>('0' + fields[i] / 10);
    text[i * 3 + 1] = static_cast<char>('0' + fields[i] % 10);
  }
  return text;
}

std::string TakeKeys(const std::string& value, std::vector<ScriptedKey>& keys) {
  std::string fault;
  // Parsed into a list of its own, so a fault anywhere in the script adds none of its keys.
  const auto more = ParseKeyScript(value, fault);
  if (!more) return "--keys: " + fault;
  keys.insert(keys.end(), more->begin(), more->end());
  // The new keys were appended after the old ones and the sort is stable, so at equal times an
  // earlier --keys types first.
  SortByTime(keys);
  return "";
}

// The handler holds a reference to `on`, which must outlive the returned Option.
Option FlagOption(const char* name, bool& on, bool singleDash) {
  return {name, "",
          [&on](const std::string&) {
            on = true;
            return std::string();
          },
          singleDash};
}

std::optional<int> ParseWhole(const std::string& text, int lo, int hi) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // A number too large for an int sets ec and is refused, not wrapped or clamped.
  if (ec != std::errc{} || ptr != end || value < lo || value > hi) return std::nullopt;
  return value;
}

Option WholeOption(const char* name, const char* form, int lo, int hi, const char* complaint,
                   std::optional<int>& into, bool singleDash) {
  // `name` and `complaint` are copied as pointers and `into` is held by reference, so the texts
  // and the target must all outlive the row.
  return {name, form,
          [=, &into](const std::string& value) {
            // A bad value empties `into`, even if an earlier good one was stored there.
            into = ParseWhole(value, lo, hi);
            return into ? std::string() : BadValue(name, value, complaint);
          },
          singleDash};
}

}  // namespace hostcommon
