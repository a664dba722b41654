// Draws the saucer with the show's procedure on a machine whose host only lets time pass, then
// crops and scales.
#include "icon/icon_art.hpp"

#include <algorithm>
#include <utility>

#include "screen/host.hpp"
#include "screen/machine.hpp"
#include "screen/services.hpp"
#include "show/saucer/figure.hpp"

namespace icon {

namespace {

// The machine's host for a still picture: no keys, no display, time passes at once.
class StillHost : public screen::Host {
 public:
  bool Advance(screen::ShowTime, screen::Keyboard&) override { return true; }
  void Present(const screen::Frame&) override {}
};

// The lights of the figure come from the random generator: a fixed seed keeps them fixed.
constexpr float kLightsSeed = 5.0f;

}  // namespace

const std::vector<IconPlan>& IconPlans() {
  static const std::vector<IconPlan> plans = {
      {16, 16, 3, 1}, {32, 32, 5, 1},  {48, 24, 4, 2},
      {64, 32, 5, 2}, {128, 32, 5, 4}, {256, 32, 5, 8},
  };
  return plans;
}

bool DrawSaucerIcon(int side, int figureSize, IconArt& art) {
  StillHost host;
  screen::Machine::Options options;
  options.seed = static_cast<std::int64_t>(kLightsSeed);
  screen::Machine machine(host, options);
  const screen::UseMachine use(machine);
  screen::OpenScreen();
  screen::SeedRandom(kLightsSeed);
  float x = screen::kWidth / 2.0f;
  float y = screen::kHeight / 2.0f;
  float r = static_cast<float>(figureSize);
  show::DrawSaucer(x, y, r);

  const auto& fb = machine.pixels();
  int left = screen::kWidth, right = -1, top = screen::kHeight, bottom = -1;
  for (int py = 0; py < screen::kHeight; ++py)
    for (int px = 0; px < screen::kWidth; ++px)
      if (fb[static_cast<std::size_t>(py) * screen::kWidth + px] != 0) {
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
      }
  if (right < 0 || right - left + 1 > side || bottom - top + 1 > side) return false;
  // The figure in the middle; an odd spare pixel goes to the right or the bottom.
  const int x0 = left - (side - (right - left + 1)) / 2;
  const int y0 = top - (side - (bottom - top + 1)) / 2;

  IconArt out;
  out.side = side;
  out.pixels.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
  for (int py = 0; py < side; ++py)
    for (int px = 0; px < side; ++px)
      out.pixels[static_cast<std::size_t>(py) * side + px] =
          fb[static_cast<std::size_t>(y0 + py) * screen::kWidth + x0 + px];
  for (int a = 0; a < screen::kAttributes; ++a)
    out.colours[static_cast<std::size_t>(a)] = screen::ToRgb8(machine.palette().Get(a));
  art = std::move(out);
  return true;
}

IconArt ScaleUp(const IconArt& art, int factor) {
  IconArt out;
  out.side = art.side * factor;
  out.colours = art.colours;
  out.pixels.resize(static_cast<std::size_t>(out.side) * static_cast<std::size_t>(out.side));
  for (int y = 0; y < out.side; ++y)
    for (int x = 0; x < out.side; ++x)
      out.pixels[static_cast<std::size_t>(y) * out.side + x] = art.at(x / factor, y / factor);
  return out;
}

std::vector<std::uint8_t> ToRgba(const IconArt& art) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(art.pixels.size() * 4);
  for (const std::uint8_t p : art.pixels) {
    const screen::Rgb8 c = art.colours[p & 15];
    rgba.insert(rgba.end(), {c.r, c.g, c.b, 255});
  }
  return rgba;
}

}  // namespace icon
