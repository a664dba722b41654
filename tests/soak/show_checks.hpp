// Checks on a whole headless show, as recorders: the acts' order, the flight leaving no trace of
// the saucer outside its box, and the closing line on the screen at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/headless/recorder.hpp"
#include "screen/types.hpp"

namespace soak {

// The acts every complete show marks, in order.
const std::vector<std::string>& ShowActs();

// Watches a show: the acts, every frame's report of its changed rows against the frame before,
// and during the flight every presented frame against the landscape
// as it was when the flight's palette came up. Outside the saucer's box, the villagers, the eyes'
// corner (and the eyes' first erase at the top-left) every pixel must be the landscape's.
class ShowWatch : public headless::Recorder {
 public:
  void OnPresent(const screen::Frame& frame) override;
  void OnAct(std::string_view name, screen::ShowTime t) override;
  void OnPalette(int attribute, screen::PaletteColor colour, screen::ShowTime t) override;
  void OnKey(const screen::KeyText& key, screen::ShowTime t) override;
  void OnEnd(screen::ShowTime t) override;

  std::vector<std::string> acts;
  std::vector<screen::ShowTime> actTimes;
  std::int64_t flightFramesChecked = 0;
  // The first flight frame with a pixel outside the allowed places that is not the landscape's.
  std::string trail;
  // The first frame with a row that differs from the frame before but is not reported changed.
  std::string unreportedRow;
  bool closingLineAtEnd = false;        // on the machine's screen when the run ended
  bool closingLineInLastFrame = false;  // in the last frame the viewer saw

 private:
  bool InFlight() const { return !acts.empty() && acts.back() == "flight"; }
  void CheckFlightFrame(const screen::Frame& frame);

  const screen::Framebuffer* screen_ = nullptr;
  screen::Framebuffer landscape_{};
  bool haveLandscape_ = false;
  bool creditAsked_ = false;
  screen::Framebuffer lastFrame_{};
  bool haveFrame_ = false;
};

// True when the closing line's glyphs stand in colour 7 at text row 28, column 23 of `fb`.
bool ClosingLineShown(const screen::Framebuffer& fb);

}  // namespace soak
