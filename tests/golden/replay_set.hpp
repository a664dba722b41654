// The kept replays in a folder (NAME.replay with NAME.data beside it), and one replay checked
// against a fresh run of its show.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/golden/replay_check.hpp"
#include "tests/golden/replay_file.hpp"
#include "tests/golden/replay_run.hpp"

namespace golden {

// The names of the .replay files in `dir`, sorted.
std::vector<std::string> ReplayNames(const std::string& dir);

struct CheckedReplay {
  ReplayFile file;
  ShowOutcome outcome;
  std::unique_ptr<ReplayChecker> checker;  // null when nothing was kept yet
  std::vector<std::string> differences;    // empty when the run is the kept one
};

// Runs the show of DIR/NAME.replay and compares it with what is kept; `extra` recorders see the
// run too. nullopt on a fault (a bad file, no data), with `error` saying why; with `mayBeNew`, a
// replay that has no outputs yet is run and not compared.
std::optional<CheckedReplay> CheckReplay(const std::string& dir, const std::string& name,
                                         const std::vector<headless::Recorder*>& extra,
                                         bool mayBeNew, std::string& error);

// The show in one line: its seed, clock and keys.
std::string Describe(const ShowScript& script);

}  // namespace golden
