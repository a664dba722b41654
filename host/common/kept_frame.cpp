// The kept frame: reported rows compared and copied one by one, each copied row's colours
// collected, a palette change turned into the rows that use the changed colours.
#include "host/common/kept_frame.hpp"

#include <cstring>

namespace hostcommon {
namespace {

// Which of the 16 attributes the row holds; four masks side by side keep the loop unchained.
std::uint16_t ColoursUsed(const std::uint8_t* row) {
  static_assert(screen::kWidth % 4 == 0);
  unsigned a = 0, b = 0, c = 0, d = 0;
  for (int x = 0; x < screen::kWidth; x += 4) {
    a |= 1u << (row[x] & 15);
    b |= 1u << (row[x + 1] & 15);
    c |= 1u << (row[x + 2] & 15);
    d |= 1u << (row[x + 3] & 15);
  }
  return static_cast<std::uint16_t>(a | b | c | d);
}

}  // namespace

KeptFrame::KeptFrame() : pixels_(std::make_unique<screen::Framebuffer>()) {}

const screen::RowSet& KeptFrame::Take(const screen::Frame& frame) {
  redraw_.Clear();
  unsigned recoloured = 0;
  for (int a = 0; a < screen::kAttributes; ++a)
    if (frame.palette.Get(a) != colours_[static_cast<std::size_t>(a)]) recoloured |= 1u << a;
  colours_ = frame.palette.colours();
  const screen::RowSet& rows = have_ ? frame.changed : screen::kEveryRow;
  rows.ForEachRun([&](int top, int bottom) {
    for (int y = top; y < bottom; ++y) {
      const auto at = static_cast<std::ptrdiff_t>(y) * screen::kWidth;
      std::uint8_t* kept = pixels_->data() + at;
      const std::uint8_t* now = frame.pixels.data() + at;
      if (have_ && std::memcmp(kept, now, screen::kWidth) == 0) continue;
      std::memcpy(kept, now, screen::kWidth);
      redraw_.Mark(y, y);
    }
  });
  unscanned_ |= redraw_;
  if (!have_) {
    redraw_.MarkAll();
  } else if (recoloured != 0) {
    unscanned_.ForEachRun([this](int top, int bottom) {
      for (int y = top; y < bottom; ++y)
        used_[static_cast<std::size_t>(y)] =
            ColoursUsed(pixels_->data() + static_cast<std::ptrdiff_t>(y) * screen::kWidth);
    });
    unscanned_.Clear();
    for (int y = 0; y < screen::kHeight; ++y)
      if ((used_[static_cast<std::size_t>(y)] & recoloured) != 0) redraw_.Mark(y, y);
  }
  have_ = true;
  return redraw_;
}

void JoinNearRuns(const screen::RowSet& rows, std::vector<std::pair<int, int>>& runs) {
  runs.clear();
  rows.ForEachRun([&runs](int top, int bottom) {
    if (!runs.empty() && top - runs.back().second < kRowGap)
      runs.back().second = bottom;
    else
      runs.emplace_back(top, bottom);
  });
}

}  // namespace hostcommon
