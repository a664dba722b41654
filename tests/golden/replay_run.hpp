// Runs a kept replay's show headless, from a fresh machine, with the real recorders: the trace
// writer (into memory) and the WAV writer (into a temporary file, read back and removed), and
// any recorders the caller adds (the frame encoder, the checker).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/headless/recorder.hpp"
#include "tests/golden/replay_file.hpp"

namespace golden {

// The sound's samples are digested in pieces of this many (0.1 s), so that a difference can be
// placed in time.
inline constexpr std::int64_t kSoundPiece = 4800;

struct ShowOutcome {
  ShowSummary summary;
  std::string trace;                       // the JSON Lines trace
  std::vector<std::uint64_t> soundPieces;  // a digest per kSoundPiece samples
};

// nullopt on a fault (a bad script, the sound could not be recorded), with `error` saying why.
std::optional<ShowOutcome> RunScript(const ShowScript& script,
                                     const std::vector<headless::Recorder*>& recorders,
                                     std::string& error);

}  // namespace golden
