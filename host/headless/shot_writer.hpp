// Writes --shot pictures: for each requested time, the frame last presented at or before it
// (the screen as it was at the start when none was yet), as an indexed PNG.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/common/output_target.hpp"
#include "host/headless/recorder.hpp"

namespace headless {

struct ShotRequest {
  std::optional<screen::ShowTime> at;  // nullopt: the last frame of the run
  std::string path;
  std::optional<hostcommon::OutputTarget> output;  // where the picture goes; at `path` when none
  std::string given;  // the request as typed ("8:flight.png"), for messages
};

class ShotWriter : public Recorder {
 public:
  explicit ShotWriter(std::vector<ShotRequest> shots);

  void OnPresent(const screen::Frame& frame) override;
  void OnEnd(screen::ShowTime t) override;

  // Every write that failed, each "path: reason", in time order; empty when all went well.
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  void WriteDue(std::optional<screen::ShowTime> before);

  std::vector<ShotRequest> shots_;  // in time order, the last frame's at the end
  std::size_t next_ = 0;
  screen::Framebuffer last_{};
  screen::Palette lastPalette_;
  std::vector<std::string> errors_;
};

}  // namespace headless
