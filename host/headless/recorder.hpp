// What the headless host hands on: every presented frame, tone, act, palette write, key and change
// of the text cells.
// Recorders (trace, shots, recordings, tests) implement the calls they need.
#pragma once

#include <string_view>

#include "screen/host.hpp"

namespace headless {

class Recorder {
 public:
  virtual ~Recorder() = default;
  virtual void OnPresent(const screen::Frame& frame) { (void)frame; }
  virtual void OnTone(const screen::ToneEvent& tone) { (void)tone; }
  virtual void OnAct(std::string_view name, screen::ShowTime t) { (void)name, (void)t; }
  virtual void OnPalette(int attribute, screen::PaletteColor colour, screen::ShowTime t) {
    (void)attribute, (void)colour, (void)t;
  }
  virtual void OnKey(const screen::KeyText& key, screen::ShowTime t) { (void)key, (void)t; }
  virtual void OnText(const screen::TextCells& cells, screen::ShowTime t) { (void)cells, (void)t; }
  // The run is over at show time t (the show ended or was stopped).
  virtual void OnEnd(screen::ShowTime t) { (void)t; }
};

}  // namespace headless
