// The frame's place in a drawable: whole scales or filled, centred, black bars.
#include "host/sdl/frame_view.hpp"

#include <algorithm>

#include "screen/types.hpp"

namespace sdlhost {
namespace {

// What a window manager typically takes above and below the client area.
constexpr int kDecorationHeight = 80;

// Centres a view of this size.
FrameView Centred(int drawableWidth, int drawableHeight, int width, int height, int scale) {
  return {(drawableWidth - width) / 2, (drawableHeight - height) / 2, width, height, scale};
}

// The largest 4:3 size that fits, as near as whole pixels allow; whole when it is.
FrameView Filled(int drawableWidth, int drawableHeight) {
  const int width = std::min(drawableWidth, drawableHeight * screen::kWidth / screen::kHeight);
  const int height = width * screen::kHeight / screen::kWidth;
  const int scale =
      width % screen::kWidth == 0 && height == width / screen::kWidth * screen::kHeight
          ? width / screen::kWidth
          : 0;
  return Centred(drawableWidth, drawableHeight, width, height, scale);
}

}  // namespace

FrameView FitFrame(int drawableWidth, int drawableHeight) {
  return FitFrame(drawableWidth, drawableHeight, FitRule{});
}

FrameView FitFrame(int drawableWidth, int drawableHeight, const FitRule& rule) {
  if (drawableWidth <= 0 || drawableHeight <= 0) return {};
  const FrameView filled = Filled(drawableWidth, drawableHeight);
  const int largest = std::min(drawableWidth / screen::kWidth, drawableHeight / screen::kHeight);
  const int scale =
      std::min(largest, rule.mode == FitRule::Mode::Whole ? std::max(rule.maxScale, 1) : largest);
  // Smaller than one frame: shrunk, whatever the rule.
  if (scale == 0 || rule.mode == FitRule::Mode::Fill) return filled;
  if (rule.mode == FitRule::Mode::Auto && 4 * screen::kWidth * scale < 3 * filled.width)
    return filled;
  return Centred(drawableWidth, drawableHeight, screen::kWidth * scale, screen::kHeight * scale,
                 scale);
}

int SourceRow(const FrameView& view, int y) {
  return static_cast<int>(static_cast<long long>(y) * screen::kHeight / view.height);
}

int SourceColumn(const FrameView& view, int x) {
  return static_cast<int>(static_cast<long long>(x) * screen::kWidth / view.width);
}

std::pair<int, int> ShownRows(const FrameView& view, int top, int bottom) {
  if (view.height <= 0 || top >= bottom) return {view.y, view.y};
  if (view.scale > 0) return {view.y + top * view.scale, view.y + bottom * view.scale};
  // The first drawable row that shows frame row `row` or one below it: the smallest y with
  // y * kHeight >= row * height.
  const auto first = [&view](int row) {
    row = std::clamp(row, 0, screen::kHeight);
    return static_cast<int>((static_cast<long long>(row) * view.height + screen::kHeight - 1) /
                            screen::kHeight);
  };
  return {view.y + first(top), view.y + first(bottom)};
}

Letterbox LetterboxBars(int drawableWidth, int drawableHeight, const FrameView& view) {
  Letterbox box;
  const auto add = [&box](DrawableRect bar) {
    if (bar.width > 0 && bar.height > 0) box.bars[static_cast<std::size_t>(box.count++)] = bar;
  };
  if (view.width <= 0 || view.height <= 0) {
    add({0, 0, drawableWidth, drawableHeight});
    return box;
  }
  const int below = view.y + view.height;
  const int right = view.x + view.width;
  add({0, 0, drawableWidth, view.y});
  add({0, below, drawableWidth, drawableHeight - below});
  add({0, view.y, view.x, view.height});
  add({right, view.y, drawableWidth - right, view.height});
  return box;
}

FrameView FitFrameAboveStrip(int drawableWidth, int drawableHeight, const FitRule& rule,
                             int stripHeight) {
  if (stripHeight <= 0) return FitFrame(drawableWidth, drawableHeight, rule);
  // The frame gets the share of the height that its rows are of the whole picture: a whole scale
  // s fits the frame's share exactly when s times both heights fits the drawable.
  const int share = static_cast<int>(static_cast<long long>(drawableHeight) * screen::kHeight /
                                     (screen::kHeight + stripHeight));
  FrameView view = FitFrame(drawableWidth, share, rule);
  if (view.height <= 0) return {};
  const int below = StripBelow(view, stripHeight).height;
  view.y = (drawableHeight - view.height - below) / 2;
  return view;
}

DrawableRect StripBelow(const FrameView& view, int stripHeight) {
  const int height =
      view.scale > 0
          ? stripHeight * view.scale
          : static_cast<int>(static_cast<long long>(view.height) * stripHeight / screen::kHeight);
  return {view.x, view.y + view.height, view.width, height};
}

int InitialWindowScale(int usableWidth, int usableHeight, int stripHeight) {
  const int scale = std::min(usableWidth / screen::kWidth,
                             (usableHeight - kDecorationHeight) / (screen::kHeight + stripHeight));
  return std::max(scale, 1);
}

}  // namespace sdlhost
