/*
 * Finds the kept replays in a folder and runs one of them again against its data. CheckReplay
 * reads the script, puts a checker among the recorders when there are kept outputs, runs the show
 * once, and then asks the checker for its report. The checker has to join before the run, since it
 * is a recorder of that same run.
 */
#include "tests/golden/replay_set.hpp"

#include <algorithm>
#include <filesystem>

namespace golden {

std::vector<std::string> ReplayNames(const std::string& dir) {
  std::vector<std::string> names;
  // With an error code, a folder that cannot be opened gives an empty list rather than an
  // exception.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.path().extension() == ".replay") names.push_back(entry.path().stem().string());
  // directory_iterator gives no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<CheckedReplay> CheckReplay(const std::string& dir, const std::string& name,
                                         const std::vector<headless::Recorder*>& extra,
                                         bool mayBeNew, std::string& error) {
  const std::string stem = dir + "/" + name;
  auto file = ReadReplayFile(stem + ".replay", error);
  if (!file) return std::nullopt;
  CheckedReplay checked;
  checked.file = std::move(*file);
  std::vector<headless::Recorder*> recorders = extra;
  if (checked.file.kept) {
    auto data = ReadBytes(stem + ".data");
    if (!data) {
      error = stem + ".data: cannot be read (run `make golden`)";
      return std::nullopt;
    }
    checked.checker = std::make_unique<ReplayChecker>(std::move(*data));
    // The list only borrows the pointer; `checked` owns the checker and outlives the run.
    recorders.push_back(checked.checker.get());
  } else if (!mayBeNew) {
    error = stem + ".replay: nothing kept yet (run `make golden`)";
    return std::nullopt;
  }
  auto outcome = RunScript(checked.file.script, recorders, error);
  if (!outcome) {
    error = stem + ".replay: " + error;
    return std::nullopt;
  }
  checked.outcome = std::move(*outcome);
  if (checked.checker)
    checked.differences = checked.checker->Report(checked.outcome, *checked.file.kept);
  return checked;
}

std::string Describe(const ShowScript& script) {
  return "seed " + (script.seed ? std::to_string(*script.seed) : std::string("from the clock")) +
         ", clock " + script.clock + ", keys \"" + script.keys + "\"";
}

}  // namespace golden
