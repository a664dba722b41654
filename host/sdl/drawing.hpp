// How frames reach the desktop's window: one small interface with two back-ends, chosen when the
// window opens (video_start.hpp): a GPU renderer's streaming texture (texture_drawing.hpp), or the
// window's own pixels, sent to an X server from shared memory where it can
// (surface_drawing.hpp). Either draws the kept frame letterboxed, and after the first frame only
// the rows that changed.
#pragma once

#include <utility>
#include <vector>

#include "host/common/kept_frame.hpp"
#include "host/sdl/caption_strip.hpp"
#include "host/sdl/frame_view.hpp"
#include "screen/row_set.hpp"

struct SDL_Window;

namespace sdlhost {

// Where the frame goes in the window's drawable: by one fit rule in a window, by another in full
// screen or in another program's window (`alwaysFull`).
struct WindowFit {
  FitRule window;
  FitRule full;
  bool alwaysFull = false;
  // The frame's place, above a strip `stripHeight` frame pixels high when that is not 0.
  FrameView For(SDL_Window* sdlWindow, int width, int height, int stripHeight = 0) const;
};

// The rows of the kept frame that changed since the last draw, and the same rows in runs
// [top, bottom) with short gaps closed (hostcommon::JoinNearRuns), as they go to the display.
struct ChangedRows {
  const screen::RowSet& rows;
  const std::vector<std::pair<int, int>>& runs;
};

class Drawing {
 public:
  virtual ~Drawing() = default;
  // Draws the changed rows of `kept` (a frame has been kept) and shows them.
  virtual void Show(const hostcommon::KeptFrame& kept, const ChangedRows& changed) = 0;
  // Shows the kept frame again, letterboxed, as after an expose, a resize or a full-screen toggle;
  // all black before the first frame.
  virtual void Redraw(const hostcommon::KeptFrame& kept) = 0;
  // The window's size changed: nothing held of the old size is shown again.
  virtual void Resized() {}
  // From the next draw on, the frame goes above `strip` (the captions), drawn as it is then, or
  // alone again when it is null; the next draw is whole. Called again when the strip's lines
  // change.
  virtual void SetStrip(const CaptionStrip* strip) = 0;
};

}  // namespace sdlhost
