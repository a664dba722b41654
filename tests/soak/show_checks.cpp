// The whole-show checks: act order, the saucer's trail during the flight, the closing line.
#include "tests/soak/show_checks.hpp"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "screen/font8x16.hpp"
#include "show/state.hpp"

namespace soak {
namespace {

struct Rect {
  int left, top, right, bottom;  // inclusive
  bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

const char* const kClosingLine = "(1-a dalis is ciklo \"Drelvanomira\")";

}  // namespace

const std::vector<std::string>& ShowActs() {
  static const std::vector<std::string> acts = {"opening", "flight", "walker", "closing", "end"};
  return acts;
}

void ShowWatch::OnAct(std::string_view name, screen::ShowTime t) {
  acts.emplace_back(name);
  actTimes.push_back(t);
}

void ShowWatch::OnPalette(int, screen::PaletteColor, screen::ShowTime) {
  // The landscape is finished when the flight's last palette write before the loop is made;
  // the flight loop itself writes none, so the last one seen wins.
  if (InFlight() && screen_ != nullptr && flightFramesChecked == 0) {
    landscape_ = *screen_;
    haveLandscape_ = true;
  }
}

void ShowWatch::OnKey(const screen::KeyText& key, screen::ShowTime) {
  // After "?" the credit line is printed over the flight picture.
  if (InFlight() && key == "?") creditAsked_ = true;
}

void ShowWatch::OnPresent(const screen::Frame& frame) {
  screen_ = &frame.pixels;
  if (haveFrame_ && unreportedRow.empty()) {
    for (int y = 0; y < screen::kHeight; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * screen::kWidth;
      if (frame.changed.Has(y) ||
          std::memcmp(frame.pixels.data() + at, lastFrame_.data() + at, screen::kWidth) == 0)
        continue;
      unreportedRow = "frame " + std::to_string(frame.number) + ": row " + std::to_string(y) +
                      " changed but was not reported";
      break;
    }
  }
  lastFrame_ = frame.pixels;
  haveFrame_ = true;
  // Frames drawn under the black palette (the landscape being built) are not the flight's.
  if (InFlight() && haveLandscape_ && !creditAsked_ && frame.palette.Get(15) != 0)
    CheckFlightFrame(frame);
}

void ShowWatch::CheckFlightFrame(const screen::Frame& frame) {
  ++flightFramesChecked;
  if (!trail.empty()) return;
  std::vector<Rect> allowed;
  // The saucer's box, as the flight step captures and restores it, with a pixel for rounding.
  const float sx = show::saucerState.saucerX, sy = show::saucerState.saucerY;
  allowed.push_back({static_cast<int>(std::floor(sx - 13)), static_cast<int>(std::floor(sy - 13)),
                     static_cast<int>(std::ceil(sx + 13)), static_cast<int>(std::ceil(sy + 8))});
  for (int i = 1; i <= 20; ++i) {
    const float vx = show::villagerTable.villagerX[i], vy = show::villagerTable.villagerY[i];
    allowed.push_back({static_cast<int>(vx) - 17, static_cast<int>(vy) - 8,
                       static_cast<int>(vx) + 17, static_cast<int>(vy) + 24});
  }
  allowed.push_back({590, 0, screen::kWidth - 1, 40});  // the eyes
  allowed.push_back({0, 0, 23, 4});                     // their first erase at (0, 0)
  for (int y = 0; y < screen::kHeight; ++y) {
    for (int x = 0; x < screen::kWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * screen::kWidth + x;
      if (frame.pixels[i] == landscape_[i]) continue;
      bool inside = false;
      for (const Rect& r : allowed) inside = inside || r.Holds(x, y);
      if (inside) continue;
      char text[160];
      std::snprintf(text, sizeof text,
                    "frame %lld: pixel (%d, %d) is %d, the landscape's is %d; saucer at (%g, %g)",
                    static_cast<long long>(frame.number), x, y, frame.pixels[i], landscape_[i],
                    static_cast<double>(sx), static_cast<double>(sy));
      trail = text;
      return;
    }
  }
}

void ShowWatch::OnEnd(screen::ShowTime) {
  closingLineAtEnd = screen_ != nullptr && ClosingLineShown(*screen_);
  closingLineInLastFrame = ClosingLineShown(lastFrame_);
}

bool ClosingLineShown(const screen::Framebuffer& fb) {
  const int top = 16 * (28 - 1);
  int left = 8 * (23 - 1);
  for (const char* c = kClosingLine; *c != '\0'; ++c, left += 8) {
    const std::uint8_t* rows = &screen::kFont8x16[std::size_t{static_cast<std::uint8_t>(*c)} * 16];
    for (int row = 0; row < 16; ++row) {
      for (int column = 0; column < 8; ++column) {
        const bool set = (rows[row] >> (7 - column)) & 1;
        const std::uint8_t pixel = fb[static_cast<std::size_t>(top + row) * screen::kWidth +
                                      static_cast<std::size_t>(left + column)];
        if (set && pixel != 7) return false;
      }
    }
  }
  return true;
}

}  // namespace soak
