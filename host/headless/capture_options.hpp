// The capture tool's command line:
//   drelvanomira-capture [--seed N] [--clock HH:MM:SS.hh] [--keys "T:KEY T:KEY ..."]
//                        [--from T] [--until T] [--shot T:FILE.png]... [--trace FILE]
//                        [--gif FILE] [--gif-min-delay CS] [--wav FILE] [--video FILE.mp4|.webm]
//                        [--subtitles FILE.vtt] [--no-clobber]
// Each option also reads as --name=value. Parsing only checks the arguments themselves; whether
// files can be written and ffmpeg run is the tool's to find out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/common/key_script.hpp"
#include "host/headless/headless_host.hpp"
#include "host/headless/recording_window.hpp"
#include "host/headless/shot_writer.hpp"

namespace headless {

struct CaptureOptions {
  std::optional<std::int64_t> seed;  // default: the start clock, as the show seeds itself
  double clockStart = 12 * 3600.0;   // the clock's reading at show time 0
  std::vector<hostcommon::ScriptedKey> keys;
  RecordingWindow window;                 // --from, --until (which also stops the run)
  std::string fromText = "0", untilText;  // as typed, for messages
  std::vector<ShotRequest> shots;
  std::optional<std::string> tracePath;
  std::optional<std::string> gifPath;
  int gifMinDelay = 2;  // centiseconds; shorter frames merge into the next
  std::optional<std::string> wavPath;
  std::optional<std::string> videoPath;      // ends in .mp4 or .webm
  std::optional<std::string> subtitlesPath;  // ends in .vtt; see SubtitlePaths
  bool noClobber = false;                    // refuse to replace an existing file
  bool help = false;
  bool version = false;  // --version: the name and version, nothing run
};

// The synopsis, printed with every argument fault.
extern const char* const kCaptureUsage;
// --help: the synopsis, what each option does, and examples.
extern const char* const kCaptureHelp;

// The show time past which no run goes: later times are refused.
inline constexpr screen::ShowTime kRunLimit = HeadlessHost::kDefaultLimit;

// nullopt on a fault, with `error` naming it.
std::optional<CaptureOptions> ParseCaptureOptions(const std::vector<std::string>& args,
                                                  std::string& error);

}  // namespace headless
