#include "host/headless/capture_options.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "screen/clock.hpp"

namespace headless {

const char* const kCaptureUsage =
    "usage: drelvanomira-capture [--seed N] [--clock HH:MM:SS.hh] [--keys \"T:KEY T:KEY ...\"]\n"
    "                            [--from T] [--until T] [--shot T:FILE.png]... [--trace FILE]\n"
    "                            [--gif FILE] [--gif-min-delay CS] [--wav FILE]\n"
    "                            [--video FILE.mp4|FILE.webm]";

const char* const kCaptureHelp =
    "usage: drelvanomira-capture [--seed N] [--clock HH:MM:SS.hh] [--keys \"T:KEY T:KEY ...\"]\n"
    "                            [--from T] [--until T] [--shot T:FILE.png]... [--trace FILE]\n"
    "                            [--gif FILE] [--gif-min-delay CS] [--wav FILE]\n"
    "                            [--video FILE.mp4|FILE.webm]\n"
    "\n"
    "Runs the show headless, as fast as the CPU allows, with keys typed at chosen show times,\n"
    "and records what it showed. Times T are seconds of show time.\n"
    "\n"
    "  --seed N          seed the random generator with N (default: the start clock)\n"
    "  --clock HH:MM:SS.hh  the clock's reading when the show starts (default 12:00:00)\n"
    "  --keys \"T:KEY ...\"  type KEY at show time T; KEY is one printable character or\n"
    "                    Esc Enter Space Tab Backspace Up Down Left Right Home End PgUp PgDn\n"
    "                    Ins Del F1..F10\n"
    "  --from T          start the GIF, WAV and video at T (the first frame is the screen as\n"
    "                    it was at T)\n"
    "  --until T         stop the run at T (default: when the show ends)\n"
    "  --shot T:FILE.png the frame shown at T as an 8-bit indexed PNG; T \"end\": the last frame\n"
    "  --trace FILE      a JSON Lines trace of acts, frames, palette writes, tones and keys\n"
    "  --gif FILE        every frame as an animated GIF, timed by show time\n"
    "  --gif-min-delay CS  frames shorter than CS centiseconds merge into the next (default 2;\n"
    "                    browsers show shorter frames for 10 cs; 1 keeps every frame)\n"
    "  --wav FILE        the speaker's sound, 48 kHz 16-bit mono\n"
    "  --video FILE      frames and sound at 60 frames a second, scaled 2x (.mp4: H.264 and\n"
    "                    AAC, .webm: VP9 and Opus); needs ffmpeg on PATH\n"
    "\n"
    "A progress bar is shown on a terminal when a run takes more than a second.\n"
    "Exit status: 0 done, 1 a file could not be written (or ffmpeg is missing or failed),\n"
    "2 bad arguments, 3 the show ran 900 s of show time without ending.\n"
    "\n"
    "Examples:\n"
    "  # the whole show (Esc in the opening plays the siren, Esc in the flight ends it)\n"
    "  drelvanomira-capture --keys \"4:Esc 14:Esc\" --gif show.gif --wav show.wav\n"
    "  # three seconds of the flight\n"
    "  drelvanomira-capture --keys \"4:Esc 14:Esc\" --from 8 --until 11 --gif flight.gif\n"
    "  # the siren's sound\n"
    "  drelvanomira-capture --keys \"4:Esc\" --from 4 --until 5.5 --wav siren.wav\n"
    "  # a video of the whole show\n"
    "  drelvanomira-capture --keys \"4:Esc 14:Esc\" --video show.mp4\n"
    "  # a shot of the flight and a trace, with the credit line after \"?\"\n"
    "  drelvanomira-capture --keys \"2:a 12:? 14:x\" --shot 8:flight.png --trace show.jsonl";

namespace {

constexpr int kMaxGifMinDelay = 100;

std::optional<float> ParseSeed(const std::string& text) {
  float value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc{} || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int> ParseWhole(const std::string& text, int lo, int hi) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc{} || ptr != end || value < lo || value > hi) return std::nullopt;
  return value;
}

bool EndsWith(const std::string& text, std::string_view suffix) {
  return text.size() > suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool TakesValue(const std::string& flag) {
  for (const char* f : {"--seed", "--clock", "--keys", "--from", "--until", "--shot", "--trace",
                        "--gif", "--gif-min-delay", "--wav", "--video"})
    if (flag == f) return true;
  return false;
}

std::string Seconds(screen::ShowTime t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", screen::ToSeconds(t));
  return buf;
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
    if (!TakesValue(flag)) {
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
      auto keys = hostcommon::ParseKeyScript(value, fault);
      if (!keys) {
        error = "--keys: " + fault;
        return std::nullopt;
      }
      options.keys.insert(options.keys.end(), keys->begin(), keys->end());
    } else if (flag == "--from" || flag == "--until") {
      const auto t = hostcommon::ParseShowSeconds(value);
      if (!t) {
        error = flag + " \"" + value + "\" is not a number of seconds from 0 to 1000000";
        return std::nullopt;
      }
      if (flag == "--from")
        options.window.from = *t;
      else
        options.window.until = *t;
    } else if (flag == "--shot") {
      const std::size_t colon = value.find(':');
      if (colon == std::string::npos || colon + 1 == value.size()) {
        error = "--shot \"" + value + "\" is not T:FILE.png";
        return std::nullopt;
      }
      ShotRequest shot{std::nullopt, value.substr(colon + 1)};
      const std::string time = value.substr(0, colon);
      if (time != "end") {
        shot.at = hostcommon::ParseShowSeconds(time);
        if (!shot.at) {
          error = "--shot time \"" + time + "\" is not a number of seconds or \"end\"";
          return std::nullopt;
        }
      }
      options.shots.push_back(std::move(shot));
    } else if (flag == "--trace") {
      options.tracePath = value;
    } else if (flag == "--gif") {
      options.gifPath = value;
    } else if (flag == "--gif-min-delay") {
      const auto cs = ParseWhole(value, 1, kMaxGifMinDelay);
      if (!cs) {
        error = "--gif-min-delay \"" + value +
                "\" is not a whole number of centiseconds from 1 to " +
                std::to_string(kMaxGifMinDelay);
        return std::nullopt;
      }
      options.gifMinDelay = *cs;
    } else if (flag == "--wav") {
      options.wavPath = value;
    } else if (flag == "--video") {
      if (!EndsWith(value, ".mp4") && !EndsWith(value, ".webm")) {
        error = "--video \"" + value + "\" does not end in .mp4 or .webm";
        return std::nullopt;
      }
      options.videoPath = value;
    }
  }
  if (options.window.until && options.window.from >= *options.window.until) {
    error = "--from " + Seconds(options.window.from) + " is not before --until " +
            Seconds(*options.window.until);
    return std::nullopt;
  }
  std::stable_sort(options.keys.begin(), options.keys.end(),
                   [](const hostcommon::ScriptedKey& a, const hostcommon::ScriptedKey& b) {
                     return a.at < b.at;
                   });
  return options;
}

}  // namespace headless
