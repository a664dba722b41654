// A kept replay: a text file NAME.replay saying which show it is (what it covers, seed, start
// clock, key script) and what that show gave (how it ended, when each act began, frame count,
// digests of the frames, the trace and the sound), and beside it NAME.data, the zlib stream that
// lets a test rebuild every frame, the trace and the sound's digests (see replay_data.hpp).
//
// NAME.replay is "key: value" lines; "#" starts a comment line. The inputs are written by hand;
// the outputs, after the line "--- kept", are written by `make golden`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "screen/show_time.hpp"

namespace golden {

// What the show is given.
struct ShowScript {
  std::string about;                 // what the show covers, for the reader
  std::optional<std::int64_t> seed;  // none: the show seeds itself from the start clock
  std::string clock = "12:00:00";    // the start clock, HH:MM:SS.hh as --clock takes it
  std::string keys;                  // the key script, as --keys takes it
};

struct ActStart {
  std::string name;
  screen::ShowTime time = 0;
  bool operator==(const ActStart&) const = default;
};

// What the show gave, in short.
struct ShowSummary {
  std::string ending;  // "show ended" or "limit reached"
  screen::ShowTime end = 0;
  std::vector<ActStart> acts;
  std::int64_t frames = 0;
  std::uint64_t framesDigest = 0;
  std::int64_t traceLines = 0;
  std::uint64_t traceDigest = 0;
  std::int64_t soundSamples = 0;
  std::uint64_t soundDigest = 0;
  bool operator==(const ShowSummary&) const = default;
};

struct ReplayFile {
  ShowScript script;
  std::optional<ShowSummary> kept;  // none until `make golden` has run the show
};

// nullopt on a fault, with `error` naming the line.
std::optional<ReplayFile> ReadReplayFile(const std::string& path, std::string& error);
// The file's text.
std::string FormatReplayFile(const ReplayFile& replay);

// Show time as seconds with nine decimals (exact to the nanosecond).
std::string FormatSeconds(screen::ShowTime t);
std::string Hex(std::uint64_t value);

// FNV-1a, 64 bits, continued from `h`.
std::uint64_t Fnv1a(const void* data, std::size_t size, std::uint64_t h = 1469598103934665603ull);

}  // namespace golden
