/*
 * Turns the capture tool's argument words into one CaptureOptions, or into a single fault text.
 * ParseCaptureOptions builds a table whose handlers write straight into its local options, and the
 * shared option parser works through the words with that table. Rules that span two options are
 * checked only afterwards, when the order they were typed in no longer matters. The usage and help
 * texts sit here too, as plain strings that nothing ties to the table.
 */
#include "host/headless/capture_options.hpp"

#include "host/common/option_parser.hpp"
#include "host/common/option_values.hpp"
#include "host/common/printable.hpp"

namespace headless {

// The same synopsis opens kCaptureHelp as a separate copy, so an option added to the table has to
// be written into both.
const char* const kCaptureUsage =
    "usage: drelvanomira-capture [--seed N] [--clock HH:MM:SS.hh] [--keys \"T:KEY T:KEY ...\"]\n"
    "                            [--from T] [--until T] [--shot T:FILE.png]... [--trace FILE]\n"
    "                            [--gif FILE] [--gif-min-delay CS] [--wav FILE]\n"
    "                            [--video FILE.mp4|FILE.webm] [--subtitles FILE.vtt]\n"
    "                            [--no-clobber]";

// Limits and defaults stand here as plain words: the 900 seconds does not follow kRunLimit, nor
// the 2 centiseconds the default of gifMinDelay.
const char* const kCaptureHelp =
    "usage: drelvanomira-capture [--seed N] [--clock HH:MM:SS.hh] [--keys \"T:KEY T:KEY ...\"]\n"
    "                            [--from T] [--until T] [--shot T:FILE.png]... [--trace FILE]\n"
    "                            [--gif FILE] [--gif-min-delay CS] [--wav FILE]\n"
    "                            [--video FILE.mp4|FILE.webm] [--subtitles FILE.vtt]\n"
    "                            [--no-clobber]\n"
    "\n"
    "Runs the show headless, as fast as the CPU allows, with keys typed at chosen show times,\n"
    "and records what it showed. Times T are seconds of show time.\n"
    "\n"
    "  --seed N          seed the random generator with the whole number N, from\n"
    "                    -4294967295 to 4294967295 (default: the start clock)\n"
    "  --clock HH:MM:SS.hh  the clock's reading when the show starts (default 12:00:00)\n"
    "  --keys \"T:KEY ...\"  type KEY at show time T; KEY is one printable character or\n"
    "                    Esc Enter Space Tab Backspace Up Down Left Right Home End PgUp PgDn\n"
    "                    Ins Del F1..F10\n"
    "  --from T          start the GIF, WAV and video at T (the first frame is the screen as\n"
    "                    it was at T)\n"
    "  --until T         stop the run at T (default: when the show ends); times go up to\n"
    "                    900, where every run stops\n"
    "  --shot T:FILE.png the frame shown at T as an 8-bit indexed PNG; T \"end\": the last frame\n"
    "                    (a run of shots alone stops after the last one)\n"
    "  --trace FILE      a JSON Lines trace of acts, frames, palette writes, tones and keys\n"
    "  --gif FILE        every frame as an animated GIF, timed by show time\n"
    "  --gif-min-delay CS  frames shorter than CS centiseconds merge into the next (default 2;\n"
    "                    browsers show shorter frames for 10 cs; 1 keeps every frame)\n"
    "  --wav FILE        the speaker's sound, 48 kHz 16-bit mono\n"
    "  --video FILE      frames and sound at 60 frames a second, scaled 2x (.mp4: H.264 and\n"
    "                    AAC, .webm: VP9 and Opus), with the show's words as subtitle streams\n"
    "                    in Lithuanian (lit) and English (eng); needs ffmpeg on PATH\n"
    "  --subtitles FILE.vtt  the show's words as WebVTT captions timed like the video, one file\n"
    "                    per language: FILE.lt.vtt (the show's Lithuanian) and FILE.en.vtt\n"
    "                    (English)\n"
    "  --no-clobber      refuse to replace a file that exists\n"
    "  --version         print the version and exit\n"
    "\n"
    "Each of --trace, --gif, --wav, --video and --subtitles is given at most once; --keys and\n"
    "--shot may be given many times.\n"
    "Each file is written beside its target under a temporary name and takes the target's\n"
    "place only when the whole run has succeeded: a failed or interrupted run leaves every\n"
    "file as it was.\n"
    "A progress bar is shown on a terminal when a run takes more than a second.\n"
    "Exit status: 0 done, 1 a file could not be written (or ffmpeg is missing or failed),\n"
    "2 bad arguments, 3 the show ran 900 s of show time without ending, 128 + the signal\n"
    "when SIGINT, SIGTERM, SIGHUP or SIGQUIT stopped it (nothing is written then).\n"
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
    "  # its captions beside it, as players look for them: show.lt.vtt and show.en.vtt\n"
    "  drelvanomira-capture --keys \"4:Esc 14:Esc\" --video show.mp4 --subtitles show.vtt\n"
    "  # a shot of the flight and a trace, with the credit line after \"?\"\n"
    "  drelvanomira-capture --keys \"2:a 12:? 14:x\" --shot 8:flight.png --trace show.jsonl";

namespace {

// Used for both the check and the fault's wording, so the two cannot drift apart.
constexpr int kMaxGifMinDelay = 100;

// The strict comparison asks for at least one character before the suffix: "a.mp4" passes, ".mp4"
// alone does not. Case counts, so "a.MP4" fails too.
bool EndsWith(const std::string& text, std::string_view suffix) {
  return text.size() > suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Each handler stores a good value and returns the fault of a bad one (empty when good).

// A time of --from, --until or --shot: a number of seconds within the run's limit.
std::optional<screen::ShowTime> RunTime(const std::string& value) {
  const auto t = hostcommon::ParseShowSeconds(value);
  // The limit itself is still a good time; only a later one is refused.
  if (!t || *t > kRunLimit) return std::nullopt;
  return t;
}

// --from and --until, and the value as typed.
template <typename Time>
std::string TakeTime(const char* name, const std::string& value, Time& time, std::string& text) {
  // Time is a template parameter because the window's start is a plain time while its end is
  // optional; both accept the assignment below. The typed text is kept so that CheckCombination
  // can quote the user's own spelling.
  const auto t = RunTime(value);
  if (!t) return hostcommon::BadValue(name, value, "is not a number of seconds from 0 to 900");
  time = *t;
  text = value;
  return "";
}

std::string TakeShot(const std::string& value, std::vector<ShotRequest>& shots) {
  // The first colon splits the value, so the file name may hold more of them: "8:a:b.png" is time
  // "8" and file "a:b.png". A value with no colon, or with nothing after it, is refused.
  const std::size_t colon = value.find(':');
  if (colon == std::string::npos || colon + 1 == value.size())
    return hostcommon::BadValue("shot", value, "is not T:FILE.png");
  // An empty time in a stored request stands for "end", the last frame.
  ShotRequest shot{std::nullopt, value.substr(colon + 1), std::nullopt, value};
  const std::string time = value.substr(0, colon);
  if (time != "end") {
    // The check below must stay: a bad time also comes back empty, and without the check it would
    // pass for "end". The request joins the list only after it, so a refused value adds no shot.
    shot.at = RunTime(time);
    if (!shot.at)
      return "--shot time \"" + hostcommon::Printable(time) +
             "\" is not a number of seconds from 0 to 900 or \"end\"";
  }
  shots.push_back(std::move(shot));
  return "";
}

std::string TakeGifMinDelay(const std::string& value, int& gifMinDelay) {
  // gifMinDelay is written only once the value has proved good, so a refused one leaves the
  // earlier setting in place.
  const auto cs = hostcommon::ParseWhole(value, 1, kMaxGifMinDelay);
  if (!cs)
    return hostcommon::BadValue(
        "gif-min-delay", value,
        "is not a whole number of centiseconds from 1 to " + std::to_string(kMaxGifMinDelay));
  gifMinDelay = *cs;
  return "";
}

// An output given a second time: a run writes one file of each kind, and keeping either name
// silently would leave the user looking for a file that was never written.
std::string GivenTwice(const char* name, const std::string& first, const std::string& second) {
  return std::string("--") + name + " is given twice (\"" +
         hostcommon::Printable(hostcommon::Shortened(first)) + "\" and \"" +
         hostcommon::Printable(hostcommon::Shortened(second)) + "\"); a run writes one";
}

// Stores an output's path, refusing a second one.
std::string TakeOutput(const char* name, const std::string& value,
                       std::optional<std::string>& path) {
  // Whether the optional holds a value is the only record that the option was given, so even an
  // empty path counts as the first one. The first path stays stored when a second is refused.
  if (path) return GivenTwice(name, *path, value);
  path = value;
  return "";
}

std::string TakeVideo(const std::string& value, std::optional<std::string>& videoPath) {
  // The ending is checked before the repeat, so a second --video with a wrong ending is reported
  // for its ending, not for being given twice.
  if (!EndsWith(value, ".mp4") && !EndsWith(value, ".webm"))
    return hostcommon::BadValue("video", value, "does not end in .mp4 or .webm");
  return TakeOutput("video", value, videoPath);
}

std::string TakeSubtitles(const std::string& value, std::optional<std::string>& subtitlesPath) {
  // The ending is required because the help promises names made around it: show.vtt stands for
  // show.lt.vtt and show.en.vtt.
  if (!EndsWith(value, ".vtt"))
    return hostcommon::BadValue("subtitles", value, "does not end in .vtt");
  return TakeOutput("subtitles", value, subtitlesPath);
}

// A path is taken as it is: whether it can be written is the tool's to find out.
hostcommon::Option PathOption(const char* name, std::optional<std::string>& path) {
  // The handler keeps the name's pointer and a reference to the caller's optional, so both must
  // outlive the returned option. The names passed in this file are string literals.
  return {name, "FILE",
          [name, &path](const std::string& value) { return TakeOutput(name, value, path); }};
}

// The options, each storing into `o`.
std::vector<hostcommon::Option> CaptureOptionTable(CaptureOptions& o) {
  using Value = const std::string&;
  // Every handler refers to `o`, so the table must not be used after `o` is gone or moved
  // elsewhere. Options that may be repeated to add up, such as --shot, append to a list; the paths
  // go through TakeOutput, which refuses a second one.
  return {
      {"seed", "N", [&o](Value v) { return hostcommon::TakeSeed(v, o.seed); }},
      {"clock", "HH:MM:SS.hh", [&o](Value v) { return hostcommon::TakeClock(v, o.clockStart); }},
      {"keys", "T:KEY T:KEY ...", [&o](Value v) { return hostcommon::TakeKeys(v, o.keys); }},
      {"from", "T", [&o](Value v) { return TakeTime("from", v, o.window.from, o.fromText); }},
      {"until", "T", [&o](Value v) { return TakeTime("until", v, o.window.until, o.untilText); }},
      {"shot", "T:FILE.png", [&o](Value v) { return TakeShot(v, o.shots); }},
      PathOption("trace", o.tracePath),
      PathOption("gif", o.gifPath),
      {"gif-min-delay", "CS", [&o](Value v) { return TakeGifMinDelay(v, o.gifMinDelay); }},
      PathOption("wav", o.wavPath),
      {"video", "FILE.mp4|FILE.webm", [&o](Value v) { return TakeVideo(v, o.videoPath); }},
      {"subtitles", "FILE.vtt", [&o](Value v) { return TakeSubtitles(v, o.subtitlesPath); }},
      hostcommon::FlagOption("no-clobber", o.noClobber),
      hostcommon::FlagOption("version", o.version),
  };
}

// The faults no single option shows; empty when there is none.
std::string CheckCombination(const CaptureOptions& options) {
  // Without --until there is nothing to compare. Equal times are refused as well, since the window
  // would be empty: --from 8 --until 8 fails, --from 8 --until 8.5 passes.
  const RecordingWindow& window = options.window;
  if (window.until && window.from >= *window.until)
    return "--from " + options.fromText + " is not before --until " + options.untilText;
  return "";
}

}  // namespace

std::optional<CaptureOptions> ParseCaptureOptions(const std::vector<std::string>& args,
                                                  std::string& error) {
  // Declared before the table that refers to it. The table is a temporary of the call below and is
  // gone before the options are returned.
  CaptureOptions options;
  const hostcommon::OptionWords words = hostcommon::ParseOptions(CaptureOptionTable(options), args);
  // A fault from the parser comes first, and the combination is then not looked at, since the
  // options may be only partly filled. On success `error` is left empty, clearing whatever the
  // caller had in it.
  error = words.fault.empty() ? CheckCombination(options) : words.fault;
  if (!error.empty()) return std::nullopt;
  // Set only past the fault check, so a --from that is not before --until is reported even when
  // help was asked for.
  options.help = words.help;
  return options;
}

}  // namespace headless
