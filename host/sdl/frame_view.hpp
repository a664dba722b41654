// Where the 640x480 frame goes in a drawable of any size: the largest whole scale that fits,
// centred, with black bars around it. Pure arithmetic; the renderer only copies to the result.
#pragma once

namespace sdlhost {

// The frame's place in drawable pixels.
struct FrameView {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  // The whole scale factor, or 0 when the drawable is smaller than one frame: the picture is then
  // shrunk to the largest 4:3 size that fits (as near as whole pixels allow), so that nothing of
  // the show is cut off. An empty drawable gives an empty view.
  int scale = 0;
  bool operator==(const FrameView&) const = default;
};

FrameView FitFrame(int drawableWidth, int drawableHeight);

// The whole scale of a new window: the largest whose frame fits the display's usable area with
// room left for the window's title bar and borders; at least 1.
int InitialWindowScale(int usableWidth, int usableHeight);

}  // namespace sdlhost
