// Fuzz target: the capture tool's argument parsing, its key-script parsing and the time of day
// of --clock. The input is split at NUL bytes into arguments; the whole input is also parsed as
// one key script and as one time of day. Besides what the sanitizers catch, it checks that a
// rejected argument list names its fault and that what is accepted is within range and in order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_input.hpp"
#include "host/common/key_script.hpp"
#include "host/headless/capture_options.hpp"
#include "screen/clock.hpp"

namespace {

constexpr screen::ShowTime kMostShowTime = 1'000'000 * screen::kNanosPerSecond;

void CheckKeys(const std::vector<hostcommon::ScriptedKey>& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    FUZZ_CHECK(keys[i].at >= 0 && keys[i].at <= kMostShowTime);
    if (i > 0) FUZZ_CHECK(keys[i - 1].at <= keys[i].at);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::vector<std::string> args;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\0') {
      args.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  std::string error;
  const auto options = headless::ParseCaptureOptions(args, error);
  if (!options) {
    FUZZ_CHECK(!error.empty());
  } else {
    CheckKeys(options->keys);
    FUZZ_CHECK(options->clockStart >= 0 && options->clockStart < 86400.0);
    FUZZ_CHECK(options->window.from >= 0 && options->window.from <= kMostShowTime);
    if (options->window.until) FUZZ_CHECK(options->window.from < *options->window.until);
    FUZZ_CHECK(options->gifMinDelay >= 1 && options->gifMinDelay <= 100);
  }

  std::string fault;
  const auto keys = hostcommon::ParseKeyScript(text, fault);
  if (keys) {
    CheckKeys(*keys);
  } else {
    FUZZ_CHECK(!fault.empty());
  }

  double seconds = -1;
  const std::string day = text.substr(0, text.find('\0'));
  if (screen::ParseTimeOfDay(day.c_str(), seconds)) FUZZ_CHECK(seconds >= 0 && seconds < 86400.0);

  const auto t = hostcommon::ParseShowSeconds(std::string_view(text));
  if (t) FUZZ_CHECK(*t >= 0 && *t <= kMostShowTime);
  return 0;
}
