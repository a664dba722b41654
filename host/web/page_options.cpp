// The web page's arguments: the capture tool's --seed, --clock and --keys, and the page's own.
#include "host/web/page_options.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

#include "screen/clock.hpp"

namespace webhost {
namespace {

std::optional<float> ParseSeed(std::string_view text) {
  float value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc{} || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// `word "value" what`, in one place: the page's module is small, and each message built inline
// would cost it.
std::nullopt_t Fault(std::string& error, std::string_view word, std::string_view value,
                     std::string_view what) {
  error.assign(word);
  if (value.data() != nullptr) error.append(" \"").append(value).append("\"");
  if (!what.empty()) error.append(" ").append(what);
  return std::nullopt;
}

}  // namespace

std::optional<PageOptions> ParsePageOptions(int argc, char** argv, std::string& error) {
  PageOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--attract" || word == "--loop") {
      (word == "--attract" ? options.attract : options.loop) = true;
      continue;
    }
    if (word != "--seed" && word != "--clock" && word != "--keys" && word != "--pause-at")
      return Fault(error, "unknown option", word, "");
    if (i + 1 >= argc) return Fault(error, word, {}, "needs a value");
    const std::string_view value = argv[++i];
    if (word == "--seed") {
      options.seed = ParseSeed(value);
      if (!options.seed) return Fault(error, word, value, "is not a number");
    } else if (word == "--clock") {
      double seconds = 0;
      if (!screen::ParseTimeOfDay(argv[i], seconds))
        return Fault(error, word, value, "is not HH:MM:SS or HH:MM:SS.hh");
      options.clockStart = seconds;
    } else if (word == "--keys") {
      std::string fault;
      auto keys = headless::ParseKeyScript(value, fault);
      if (!keys) return Fault(error, word, value, fault);
      options.keys = std::move(*keys);
    } else {
      options.pauseAt = headless::ParseShowSeconds(value);
      if (!options.pauseAt)
        return Fault(error, word, value, "is not a number of seconds from 0 to 1000000");
    }
  }
  return options;
}

}  // namespace webhost
