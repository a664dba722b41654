// The shared option values, parsed exactly (from_chars) and checked for range.
#include "host/common/option_values.hpp"

#include <charconv>

#include "screen/clock.hpp"
#include "screen/random.hpp"

namespace hostcommon {

std::string TakeSeed(const std::string& value, std::optional<std::int64_t>& seed) {
  std::int64_t parsed = 0;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, parsed);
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

std::string TakeKeys(const std::string& value, std::vector<ScriptedKey>& keys) {
  std::string fault;
  const auto more = ParseKeyScript(value, fault);
  if (!more) return "--keys: " + fault;
  keys.insert(keys.end(), more->begin(), more->end());
  return "";
}

Option FlagOption(const char* name, bool& on, bool singleDash) {
  return {name, "",
          [&on](const std::string&) {
            on = true;
            return std::string();
          },
          singleDash};
}

}  // namespace hostcommon
