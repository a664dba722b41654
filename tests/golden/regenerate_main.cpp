// golden_regenerate DIR: runs the show of every DIR/NAME.replay, says what changed since it was
// kept (the first event that differs), and writes the new outputs into NAME.replay and
// NAME.data. `make golden` runs it on tests/golden/replays; the test never writes there.
#include <cstdio>
#include <string>

#include "tests/golden/replay_data.hpp"
#include "tests/golden/replay_set.hpp"

// Treats each show on its own: one that cannot be run or written sets exit status 1 and the loop
// goes on. Status 2 means a wrong argument count. With three replays, one failing to run, one
// unchanged and one new, the last line says 3 replays, 1 new or changed, with the bytes of the two
// written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: golden_regenerate DIR (the folder of the .replay files)\n");
    return 2;
  }
  const std::string dir = argv[1];
  const auto names = golden::ReplayNames(dir);
  if (names.empty()) {
    std::fprintf(stderr, "golden_regenerate: no .replay files in %s\n", dir.c_str());
    return 1;
  }
  int status = 0;
  std::size_t total = 0;
  int changed = 0;
  for (const std::string& name : names) {
    golden::DataWriter writer;
    std::string error;
    auto checked = golden::CheckReplay(dir, name, {&writer}, true, error);
    if (!checked) {
      std::fprintf(stderr, "golden_regenerate: %s\n", error.c_str());
      status = 1;
      continue;
    }
    // CheckReplay was given the writer for the run's frames; Finish adds the trace and sound
    // behind them. It returns a reference, so the writer must outlive the use of `bytes`.
    const auto& bytes = writer.Finish(checked->outcome);
    golden::ReplayFile file = checked->file;
    // Only the summary is replaced; the rest of the .replay file goes back as CheckReplay returned
    // it.
    file.kept = checked->outcome.summary;
    const std::string text = golden::FormatReplayFile(file);
    const std::string stem = std::string(dir).append("/").append(name);
    // The .data goes first, and if it fails the .replay is left alone. Unchanged shows are written
    // again too.
    if (!golden::WriteBytes(stem + ".data", bytes.data(), bytes.size(), error) ||
        !golden::WriteBytes(stem + ".replay", text.data(), text.size(), error)) {
      std::fprintf(stderr, "golden_regenerate: cannot write %s\n", error.c_str());
      status = 1;
      continue;
    }
    total += bytes.size() + text.size();
    const auto& s = checked->outcome.summary;
    if (!checked->checker) {
      ++changed;
      std::printf("%s: new, %lld frames, %zu bytes kept\n", name.c_str(),
                  static_cast<long long>(s.frames), bytes.size() + text.size());
    } else if (checked->differences.empty()) {
      std::printf("%s: unchanged\n", name.c_str());
    } else {
      ++changed;
      std::printf("%s: changed\n", name.c_str());
      for (const std::string& line : checked->differences) std::printf("  %s\n", line.c_str());
    }
  }
  std::printf("%zu replays, %d new or changed, %zu bytes kept in %s\n", names.size(), changed,
              total, dir.c_str());
  return status;
}
