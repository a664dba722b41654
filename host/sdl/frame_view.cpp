// The frame's place in a drawable: whole scales, centred, black bars.
#include "host/sdl/frame_view.hpp"

#include <algorithm>

#include "screen/types.hpp"

namespace sdlhost {
namespace {

// What a window manager typically takes above and below the client area.
constexpr int kDecorationHeight = 80;

}  // namespace

FrameView FitFrame(int drawableWidth, int drawableHeight) {
  if (drawableWidth <= 0 || drawableHeight <= 0) return {};
  FrameView view;
  view.scale = std::min(drawableWidth / screen::kWidth, drawableHeight / screen::kHeight);
  if (view.scale > 0) {
    view.width = screen::kWidth * view.scale;
    view.height = screen::kHeight * view.scale;
  } else {
    view.width = std::min(drawableWidth, drawableHeight * screen::kWidth / screen::kHeight);
    view.height = view.width * screen::kHeight / screen::kWidth;
  }
  view.x = (drawableWidth - view.width) / 2;
  view.y = (drawableHeight - view.height) / 2;
  return view;
}

int InitialWindowScale(int usableWidth, int usableHeight) {
  const int scale =
      std::min(usableWidth / screen::kWidth, (usableHeight - kDecorationHeight) / screen::kHeight);
  return std::max(scale, 1);
}

}  // namespace sdlhost
