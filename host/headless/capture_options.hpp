// The capture tool's command line:
//   drelvanomira-capture [--seed N] [--clock HH:MM:SS.hh] [--keys "T:KEY T:KEY ..."]
//                        [--until T] [--shot T:FILE.png]... [--trace FILE]
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/headless/key_script.hpp"
#include "host/headless/shot_writer.hpp"

namespace headless {

struct CaptureOptions {
  std::optional<float> seed;        // default: the start clock, as the show seeds itself
  double clockStart = 12 * 3600.0;  // the clock's reading at show time 0
  std::vector<ScriptedKey> keys;
  std::optional<screen::ShowTime> until;
  std::vector<ShotRequest> shots;
  std::optional<std::string> tracePath;
  bool help = false;
};

extern const char* const kCaptureUsage;

// nullopt on a fault, with `error` naming it.
std::optional<CaptureOptions> ParseCaptureOptions(const std::vector<std::string>& args,
                                                  std::string& error);

}  // namespace headless
