// A progress bar for long recordings, redrawn in place on a terminal: show time done (of the
// run's total, when known), frames recorded and the estimated wall time left. It appears only
// once the run has taken a second of wall time, is redrawn at most ten times a second, and is
// cleared at the end. The caller decides whether the stream is a terminal.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "host/headless/recorder.hpp"
#include "host/headless/recording_window.hpp"

namespace headless {

// One line of progress: `done` of `total` show time, `frames` recorded, after `wallSeconds`.
std::string FormatProgress(screen::ShowTime done, std::optional<screen::ShowTime> total,
                           std::int64_t frames, double wallSeconds);

class ProgressMeter : public Recorder {
 public:
  // Wall time in seconds, from any origin.
  using WallClock = std::function<double()>;

  // Writes to `out`, which stays the caller's. `total`: the show time at which the run will end.
  ProgressMeter(std::FILE* out, RecordingWindow window, std::optional<screen::ShowTime> total,
                WallClock clock);

  void OnPresent(const screen::Frame& frame) override;
  void OnEnd(screen::ShowTime t) override;

 private:
  std::FILE* out_;
  RecordingWindow window_;
  std::optional<screen::ShowTime> total_;
  WallClock clock_;
  double start_;
  double lastDraw_ = -1;
  std::int64_t frames_ = 0;
  bool shown_ = false;
};

}  // namespace headless
