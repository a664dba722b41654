/*
 * Holds a copy of the newest frame and writes it for a request only when a later frame, or the end
 * of the run, shows that no other frame can be the one asked for.
 */
#include "host/headless/shot_writer.hpp"

#include <algorithm>

#include "host/headless/png_writer.hpp"

namespace headless {

ShotWriter::ShotWriter(std::vector<ShotRequest> shots) : shots_(std::move(shots)) {
  std::stable_sort(shots_.begin(), shots_.end(), [](const ShotRequest& a, const ShotRequest& b) {
    if (!a.at || !b.at) return a.at.has_value() && !b.at.has_value();
    return *a.at < *b.at;
  });
}

void ShotWriter::WriteDue(std::optional<screen::ShowTime> before) {
  // A shot at 8 s is not yet due when a frame at 8 s arrives: the comparison is strict, so that
  // frame is stored first and is the one written.
  while (next_ < shots_.size() && (!before || (shots_[next_].at && *shots_[next_].at < *before))) {
    const ShotRequest& shot = shots_[next_];
    const hostcommon::OutputTarget output =
        shot.output.value_or(hostcommon::OutputTarget(shot.path));
    std::string reason;
    if (!WriteIndexedPng(output.writePath(), last_, lastPalette_, reason))
      errors_.push_back(output.name() + ": " + reason);
    ++next_;
  }
}

void ShotWriter::OnPresent(const screen::Frame& frame) {
  // Shots due before this frame show the one before it.
  WriteDue(frame.time);
  if (next_ == shots_.size()) return;
  last_ = frame.pixels;
  lastPalette_ = frame.palette;
}

void ShotWriter::OnEnd(screen::ShowTime) {
  WriteDue(std::nullopt);
}

}  // namespace headless
