// Where the 640x480 frame goes in a drawable of any size: by default the largest whole scale
// that fits, centred, with black bars around it; or, by a fit rule, a whole scale no larger than
// asked, or the drawable's height or width filled at 4:3 with a scale that need not be whole.
// Pure arithmetic; the renderer only copies to the result.
#pragma once

#include <array>
#include <utility>

namespace sdlhost {

// The frame's place in drawable pixels.
struct FrameView {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  // The whole scale factor, or 0 when the scale is not whole: shrunk, when the drawable is
  // smaller than one frame (the largest 4:3 size that fits, as near as whole pixels allow, so that
  // nothing of the show is cut off), or filled. An empty drawable gives an empty view.
  int scale = 0;
  bool operator==(const FrameView&) const = default;
};

// How the frame is fitted.
struct FitRule {
  enum class Mode {
    Whole,  // the largest whole scale that fits, at most maxScale
    Fill,   // the largest 4:3 size that fits, any scale
    // The largest whole scale when its picture is at least 3/4 as wide as the filled one, else
    // filled: a whole scale where it costs little of the screen, as the page does.
    Auto,
  };
  Mode mode = Mode::Whole;
  int maxScale = 1 << 16;  // for Whole
};

FrameView FitFrame(int drawableWidth, int drawableHeight);
FrameView FitFrame(int drawableWidth, int drawableHeight, const FitRule& rule);

// A rectangle of drawable pixels.
struct DrawableRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const DrawableRect&) const = default;
};

// The frame with a strip `stripHeight` frame pixels high below it, scaled with it (the captions):
// the two are fitted as one picture by the rule, so that a whole scale is whole for both, and
// centred together; the frame's view, and the strip's place just below it.
FrameView FitFrameAboveStrip(int drawableWidth, int drawableHeight, const FitRule& rule,
                             int stripHeight);
DrawableRect StripBelow(const FrameView& view, int stripHeight);

// The drawable rows [first, last) that frame rows [top, bottom) cover in `view`, at any scale.
std::pair<int, int> ShownRows(const FrameView& view, int top, int bottom);
// The frame row that drawable row `y` of the view (0 at its top) shows, and the frame column of
// column `x`: y * 480 / height and x * 640 / width, rounded down, so that every frame pixel shows
// as a block whose widths differ by at most one pixel, spread evenly.
int SourceRow(const FrameView& view, int y);
int SourceColumn(const FrameView& view, int x);

// The black bars around `view` in a drawable of this size: the strips above and below it across
// the whole width, then those left and right of it; only those that are not empty. An empty view
// (no frame to show yet) leaves the whole drawable as one bar.
struct Letterbox {
  std::array<DrawableRect, 4> bars{};
  int count = 0;
  const DrawableRect* begin() const { return bars.data(); }
  const DrawableRect* end() const { return bars.data() + count; }
};
Letterbox LetterboxBars(int drawableWidth, int drawableHeight, const FrameView& view);

// The whole scale of a new window: the largest whose frame fits the display's usable area with
// room left for the window's title bar and borders; at least 1.
// With a strip below the frame, `stripHeight` frame pixels high, the whole scale of both.
int InitialWindowScale(int usableWidth, int usableHeight, int stripHeight = 0);

}  // namespace sdlhost
