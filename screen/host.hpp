// The host seam: what a real device does for the machine. A host shows composed frames, hands
// over typed keys, plays scheduled tones and lets wall time catch up with show time. It never
// draws; the show never sees it. Desktop, headless and browser hosts implement this.
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/keyboard.hpp"
#include "screen/palette.hpp"
#include "screen/row_set.hpp"
#include "screen/show_time.hpp"
#include "screen/speaker.hpp"
#include "screen/types.hpp"

namespace screen {

// A composed frame as presented: the attributes, the palette in force, its show time and number,
// and the rows that may differ from the frame presented before (every row of a show's first
// frame; a row marked may also be unchanged, one not marked is the same).
struct Frame {
  const Framebuffer& pixels;
  const Palette& palette;
  ShowTime time;
  std::int64_t number;  // 0 for the first frame of a show
  const RowSet& changed = kEveryRow;
};

class Host {
 public:
  virtual ~Host() = default;

  // Show time has reached `now`: type into `keyboard` the keys that arrived by then and let wall
  // time catch up. Returning false ends the show at once (window closed, signal, time limit).
  virtual bool Advance(ShowTime now, Keyboard& keyboard) = 0;
  // The first show time after `now` at which Advance could do more than return true with
  // nothing typed (a key due, a time limit). Until then the machine may pass over polls that
  // would only call Advance. A host paced by the wall clock, or that cannot tell, answers `now`:
  // it is called at every poll.
  virtual ShowTime QuietUntil(ShowTime now) const { return now; }
  // Shows a frame. Called at most once per 60 Hz refresh of show time.
  virtual void Present(const Frame& frame) = 0;
  // A tone the speaker queued; it starts at tone.start, which is never before the call's time.
  virtual void PlayTone(const ToneEvent& tone) { (void)tone; }

  // What the show did, for traces and recordings.
  virtual void OnAct(std::string_view name, ShowTime t) { (void)name, (void)t; }
  virtual void OnPalette(int attribute, PaletteColor colour, ShowTime t) {
    (void)attribute, (void)colour, (void)t;
  }
  virtual void OnKey(const KeyText& key, ShowTime t) { (void)key, (void)t; }
};

// Thrown out of any service call when the host ends the show; the show unwinds to its caller.
struct ShowStopped {};

}  // namespace screen
