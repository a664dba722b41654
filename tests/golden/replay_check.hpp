// Compares a run with its kept replay: every presented frame as it is shown (attributes,
// palette, show time, number), then the trace line by line, the sound piece by piece and the
// summary. The report leads with the first event that differs; the frames that first differ can
// be written as PNGs (expected, actual and a map of their difference).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/headless/recorder.hpp"
#include "tests/golden/replay_data.hpp"

namespace golden {

struct FrameDifference {
  std::int64_t index = 0;               // among the presented frames, from 0
  screen::ShowTime time = 0;            // the earlier of the two frames' show times
  std::unique_ptr<KeptFrame> expected;  // null: the kept replay has no such frame
  std::unique_ptr<KeptFrame> actual;    // null: the run presented no such frame
  std::string act;                      // the act the run was in
  std::string what;                     // how the two differ
};

class ReplayChecker : public headless::Recorder {
 public:
  explicit ReplayChecker(std::vector<std::uint8_t> data) : data_(std::move(data)) {}

  void OnPresent(const screen::Frame& frame) override;
  void OnAct(std::string_view name, screen::ShowTime t) override { act_ = name, (void)t; }
  void OnEnd(screen::ShowTime t) override;

  // After the run: every difference, the first event that differs first; empty when the run
  // is the kept one.
  std::vector<std::string> Report(const ShowOutcome& outcome, const ShowSummary& kept);
  // The first frame that differs, if any.
  const FrameDifference* frameDifference() const { return frame_.get(); }

 private:
  void NoteFrame(std::unique_ptr<KeptFrame> expected, std::unique_ptr<KeptFrame> actual,
                 std::string what);

  DataReader data_;
  std::int64_t seen_ = 0;
  std::string act_;
  std::unique_ptr<FrameDifference> frame_;
  bool damaged_ = false;
};

// Writes the frames of `d` into `dir` (created): frame-N-expected.png, frame-N-actual.png and
// frame-N-difference.png (black: the same and blank; grey: the same; red: the attribute
// differs; yellow: the same attribute in a different colour; a blue frame around a small
// difference). The names written, or an error.
std::vector<std::string> WriteFramePngs(const FrameDifference& d, const std::string& dir,
                                        std::string& error);

}  // namespace golden
