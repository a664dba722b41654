#include "host/headless/capture_options.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "screen/clock.hpp"

namespace headless {

const char* const kCaptureUsage =
    "usage: drelvanomira-capture [--seed N] [--clock HH:MM:SS.hh] [--keys \"T:KEY T:KEY ...\"]\n"
    "                            [--until T] [--shot T:FILE.png]... [--trace FILE]";

namespace {

std::optional<float> ParseSeed(const std::string& text) {
  float value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc{} || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<CaptureOptions> ParseCaptureOptions(const std::vector<std::string>& args,
                                                  std::string& error) {
  CaptureOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--help" || flag == "-h") {
      options.help = true;
      continue;
    }
    const bool takesValue = flag == "--seed" || flag == "--clock" || flag == "--keys" ||
                            flag == "--until" || flag == "--shot" || flag == "--trace";
    if (!takesValue) {
      error = "unknown option \"" + flag + "\"";
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      error = flag + " needs a value";
      return std::nullopt;
    }
    const std::string& value = args[++i];
    if (flag == "--seed") {
      options.seed = ParseSeed(value);
      if (!options.seed) {
        error = "--seed \"" + value + "\" is not a number";
        return std::nullopt;
      }
    } else if (flag == "--clock") {
      if (!screen::ParseTimeOfDay(value.c_str(), options.clockStart)) {
        error = "--clock \"" + value + "\" is not HH:MM:SS or HH:MM:SS.hh";
        return std::nullopt;
      }
    } else if (flag == "--keys") {
      std::string fault;
      auto keys = ParseKeyScript(value, fault);
      if (!keys) {
        error = "--keys: " + fault;
        return std::nullopt;
      }
      options.keys.insert(options.keys.end(), keys->begin(), keys->end());
    } else if (flag == "--until") {
      options.until = ParseShowSeconds(value);
      if (!options.until) {
        error = "--until \"" + value + "\" is not a number of seconds from 0 to 1000000";
        return std::nullopt;
      }
    } else if (flag == "--shot") {
      const std::size_t colon = value.find(':');
      if (colon == std::string::npos || colon + 1 == value.size()) {
        error = "--shot \"" + value + "\" is not T:FILE.png";
        return std::nullopt;
      }
      ShotRequest shot{std::nullopt, value.substr(colon + 1)};
      const std::string time = value.substr(0, colon);
      if (time != "end") {
        shot.at = ParseShowSeconds(time);
        if (!shot.at) {
          error = "--shot time \"" + time + "\" is not a number of seconds or \"end\"";
          return std::nullopt;
        }
      }
      options.shots.push_back(std::move(shot));
    } else if (flag == "--trace") {
      options.tracePath = value;
    }
  }
  std::stable_sort(options.keys.begin(), options.keys.end(),
                   [](const ScriptedKey& a, const ScriptedKey& b) { return a.at < b.at; });
  return options;
}

}  // namespace headless
