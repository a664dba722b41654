// The trace: JSON Lines, one event per line, each with "t" (show seconds) and "ev".
//   act      "name": opening, flight, walker, closing, end, at the moment each begins
//   present  "n": the frame number
//   palette  "attr", "color": a palette write
//   tone     "hz", "ticks": a tone, at its start
//   key      "key": the key text a poll or wait took (JSON-escaped)
#pragma once

#include <cstdio>
#include <string>

#include "host/headless/recorder.hpp"

namespace headless {

class TraceWriter : public Recorder {
 public:
  // Writes to `out`, which stays the caller's.
  explicit TraceWriter(std::FILE* out) : out_(out) {}

  void OnPresent(const screen::Frame& frame) override;
  void OnTone(const screen::ToneEvent& tone) override;
  void OnAct(std::string_view name, screen::ShowTime t) override;
  void OnPalette(int attribute, screen::PaletteColor colour, screen::ShowTime t) override;
  void OnKey(const screen::KeyText& key, screen::ShowTime t) override;

 private:
  std::FILE* out_;
};

// `text` as a JSON string literal, quotes included.
std::string JsonString(std::string_view text);

}  // namespace headless
