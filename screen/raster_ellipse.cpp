// Ellipse outlines and arcs: the midpoint circle of the radius with one axis scaled by the
// aspect, as a 16-colour display's firmware draws them.
// Only the steps of each octant whose point lands on the screen are walked (found by binary
// search, since an octant's points move monotonically), so any int radius finishes quickly.
// An outline wholly on the screen is walked straight through, with no searching or clipping.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "screen/raster.hpp"

namespace screen::raster {
namespace {

using i64 = std::int64_t;
constexpr double kTwoPi = 6.283185307179586;

// Offsets along the scaled axis become (ratio * |offset| + 128) / 256 with their sign kept.
struct AxisScale {
  i64 ratio = 256;
  bool vertical = true;  // aspect <= 1 scales the vertical axis, a larger one the horizontal

  i64 Scale(i64 offset) const {
    const i64 magnitude = (ratio * (offset < 0 ? -offset : offset) + 128) / 256;
    return offset < 0 ? -magnitude : magnitude;
  }
  i64 Horizontal(i64 offset) const { return vertical ? offset : Scale(offset); }
  i64 Vertical(i64 offset) const { return vertical ? Scale(offset) : offset; }
};

// std::nearbyint of a v in [0, 256] without the library call: adding and taking away 2^52
// leaves v rounded to a whole number in the current rounding mode, as nearbyint rounds it.
double NearestWhole(double v) {
  constexpr double kWhole = 4503599627370496.0;  // 2^52: doubles from here on are whole numbers
  return (v + kWhole) - kWhole;
}

AxisScale ScaleFor(double aspect) {
  // A mirrored axis gives the same ellipse, so the sign is dropped; NaN counts as no aspect.
  const double a = std::isnan(aspect) ? 1.0 : std::fabs(aspect);
  if (a <= 1) return {static_cast<i64>(NearestWhole(256 * a)), true};
  return {static_cast<i64>(NearestWhole(256 / a)), false};
}

// The midpoint circle: x = 0, y = r, d = 1 - r; while x <= y plot, then if d < 0 d += 2x + 3,
// else d += 2(x - y) + 5 and y -= 1; x += 1. The decision value at a step is
// (x + 1)^2 + y^2 - y - r^2, and the y of step x is the least y >= 0 with y^2 + y >= r^2 - x^2,
// so any step can be entered directly.
class MidpointCircle {
 public:
  explicit MidpointCircle(i64 radius) : squared_(radius * radius) {
    // The last step is the last x with x <= y: the steps form a prefix of 0..radius.
    i64 low = 0, high = radius + 1;
    while (low < high) {
      const i64 mid = low + (high - low) / 2;
      if (mid > YAt(mid)) {
        high = mid;
      } else {
        low = mid + 1;
      }
    }
    last_ = low - 1;
  }

  i64 last() const { return last_; }

  i64 YAt(i64 x) const {
    const i64 target = squared_ - x * x;
    if (target <= 0) return 0;
    auto y = static_cast<i64>(std::sqrt(static_cast<double>(target)));
    while (y * y + y < target) ++y;
    while (y > 0 && (y - 1) * (y - 1) + (y - 1) >= target) --y;
    return y;
  }

  i64 Decision(i64 x, i64 y) const { return (x + 1) * (x + 1) + y * y - y - squared_; }

 private:
  i64 squared_;
  i64 last_ = 0;
};

// One of the eight symmetric points of a step (x, y): its offsets before scaling are
// (hSign * x, vSign * y), or (hSign * y, vSign * x) when swapped.
struct Octant {
  int hSign;
  int vSign;
  bool swapped;
  i64 H(i64 x, i64 y) const { return hSign * (swapped ? y : x); }
  i64 V(i64 x, i64 y) const { return vSign * (swapped ? x : y); }
};
constexpr Octant kOctants[8] = {{1, 1, false},  {1, 1, true},  {-1, 1, false},  {-1, 1, true},
                                {1, -1, false}, {1, -1, true}, {-1, -1, false}, {-1, -1, true}};

struct Steps {
  i64 first;
  i64 last;
};

// The steps s in 0..n with lo <= f(s) <= hi, for f monotone in s.
template <class F>
Steps Within(i64 n, const F& f, i64 lo, i64 hi) {
  auto least = [n](const auto& holds) {  // the least s in 0..n+1 where `holds` turns true
    i64 low = 0, high = n + 1;
    while (low < high) {
      const i64 mid = low + (high - low) / 2;
      if (holds(mid)) {
        high = mid;
      } else {
        low = mid + 1;
      }
    }
    return low;
  };
  if (f(0) <= f(n)) {
    return {least([&](i64 s) { return f(s) >= lo; }), least([&](i64 s) { return f(s) > hi; }) - 1};
  }
  return {least([&](i64 s) { return f(s) <= hi; }), least([&](i64 s) { return f(s) < lo; }) - 1};
}

// Which outline points an arc keeps, by their screen angle in [0, 2pi).
struct ArcFilter {
  bool whole = true;
  double start = 0;
  double end = 0;

  bool Keeps(i64 h, i64 v) const {
    if (whole) return true;
    double angle = std::atan2(static_cast<double>(-v), static_cast<double>(h));
    if (angle < 0) angle += kTwoPi;
    if (start <= end) return angle >= start && angle <= end;
    return angle >= start || angle <= end;  // through 0
  }
};

// The on-screen outline point whose screen angle lies nearest an angle, either side of it.
struct NearestToAngle {
  double angle;
  bool found = false;
  double distance = 0;
  i64 px = 0, py = 0;

  void Offer(i64 h, i64 v, i64 x, i64 y) {
    double a = std::atan2(static_cast<double>(-v), static_cast<double>(h));
    if (a < 0) a += kTwoPi;
    double d = std::fabs(a - angle);
    d = std::min(d, kTwoPi - d);
    if (!found || d < distance) found = true, distance = d, px = x, py = y;
  }
};

// The whole outline when every point of it is on the screen: the midpoint circle walked from
// x = 0 while x <= y, with the eight symmetric points of each step. The offsets x and y are never
// negative here, so the scaled axis's (ratio * offset + 128) / 256 is a multiply and a shift;
// which axis is scaled (none for a circle) is a template argument, so each step does only the
// arithmetic its axes need.
enum class Scaled { None, Vertical, Horizontal };

template <Scaled kScaled>
void WalkWholeOutline(Framebuffer& fb, int cx, int cy, int radius, i64 ratio, std::uint8_t c) {
  auto scale = [ratio](i64 offset) { return (ratio * offset + 128) >> 8; };
  auto horizontal = [&](i64 offset) {
    return kScaled == Scaled::Horizontal ? scale(offset) : offset;
  };
  auto vertical = [&](i64 offset) { return kScaled == Scaled::Vertical ? scale(offset) : offset; };
  i64 x = 0, y = radius, d = 1 - i64{radius};
  std::uint8_t* centre = fb.data() + static_cast<std::ptrdiff_t>(cy) * kWidth + cx;
  while (x <= y) {
    // Unswapped octants put (x, y) at (+-h(x), +-v(y)), swapped ones at (+-h(y), +-v(x)).
    const auto hx = static_cast<std::ptrdiff_t>(horizontal(x));
    const auto hy = static_cast<std::ptrdiff_t>(horizontal(y));
    const auto vx = static_cast<std::ptrdiff_t>(vertical(x) * kWidth);
    const auto vy = static_cast<std::ptrdiff_t>(vertical(y) * kWidth);
    centre[vy + hx] = c;
    centre[vy - hx] = c;
    centre[-vy + hx] = c;
    centre[-vy - hx] = c;
    centre[vx + hy] = c;
    centre[vx - hy] = c;
    centre[-vx + hy] = c;
    centre[-vx - hy] = c;
    if (d < 0) {
      d += 2 * x + 3;
    } else {
      d += 2 * (x - y) + 5;
      --y;
    }
    ++x;
  }
}

void WholeOutline(Framebuffer& fb, int cx, int cy, int radius, const AxisScale& scale,
                  std::uint8_t c) {
  if (scale.ratio == 256) return WalkWholeOutline<Scaled::None>(fb, cx, cy, radius, 256, c);
  if (scale.vertical) return WalkWholeOutline<Scaled::Vertical>(fb, cx, cy, radius, scale.ratio, c);
  WalkWholeOutline<Scaled::Horizontal>(fb, cx, cy, radius, scale.ratio, c);
}

int ClampToInt(double v) {
  if (v <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (v >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

// An outline that may cross the screen's edge, or an arc. Kept out of line: most outlines the
// show draws are whole, and their call then sets up none of this one's state.
[[gnu::noinline]] void ClippedEllipse(Framebuffer& fb, int cx, int cy, int radius, int colour,
                                      const AxisScale& scale, std::optional<ArcAngles> arc) {
  const auto c = static_cast<std::uint8_t>(colour & 15);
  const i64 rx = scale.Horizontal(radius), ry = scale.Vertical(radius);
  ArcFilter filter;
  if (arc) filter = {false, std::fabs(arc->start), std::fabs(arc->end)};
  const MidpointCircle circle(radius);
  const i64 last = circle.last();
  i64 kept = 0;
  NearestToAngle nearest{arc ? std::fabs(arc->start) : 0.0};

  for (const Octant& octant : kOctants) {
    auto screenX = [&](i64 x) { return cx + scale.Horizontal(octant.H(x, circle.YAt(x))); };
    auto screenY = [&](i64 x) { return cy + scale.Vertical(octant.V(x, circle.YAt(x))); };
    const Steps across = Within(last, screenX, 0, kWidth - 1);
    const Steps down = Within(last, screenY, 0, kHeight - 1);
    const i64 first = std::max(across.first, down.first);
    const i64 stop = std::min(across.last, down.last);
    if (first > stop) continue;

    i64 y = circle.YAt(first);
    i64 d = circle.Decision(first, y);
    for (i64 x = first; x <= stop; ++x) {
      const i64 h = scale.Horizontal(octant.H(x, y));
      const i64 v = scale.Vertical(octant.V(x, y));
      const i64 px = cx + h, py = cy + v;
      if (px >= 0 && px < kWidth && py >= 0 && py < kHeight) {
        if (filter.Keeps(h, v)) {
          fb[static_cast<std::size_t>(py * kWidth + px)] = c;
          ++kept;
        } else if (arc) {
          nearest.Offer(h, v, px, py);
        }
      }
      if (d < 0) {
        d += 2 * x + 3;
      } else {
        d += 2 * (x - y) + 5;
        --y;
      }
    }
  }

  if (!arc) return;
  // An arc shorter than the gap between two outline points (a tooth of 0.1 radian on a radius
  // of 10) keeps none of them; it shows the outline point nearest its start instead.
  if (kept == 0 && nearest.found)
    fb[static_cast<std::size_t>(nearest.py * kWidth + nearest.px)] = c;
  // A negative angle adds a line from the centre to the outline at that angle's magnitude.
  for (const double angle : {arc->start, arc->end}) {
    if (!(angle < 0) || !std::isfinite(angle)) continue;
    const double a = -angle;
    const int ex = ClampToInt(std::nearbyint(cx + static_cast<double>(rx) * std::cos(a)));
    const int ey = ClampToInt(std::nearbyint(cy - static_cast<double>(ry) * std::sin(a)));
    Line(fb, cx, cy, ex, ey, colour);
  }
}

}  // namespace

void Ellipse(Framebuffer& fb, int cx, int cy, int radius, int colour, double aspect,
             std::optional<ArcAngles> arc) {
  if (radius < 0) return;
  const AxisScale scale = ScaleFor(aspect);
  const i64 rx = scale.Horizontal(radius), ry = scale.Vertical(radius);
  if (!arc && cx - rx >= 0 && cx + rx < kWidth && cy - ry >= 0 && cy + ry < kHeight) {
    return WholeOutline(fb, cx, cy, radius, scale, static_cast<std::uint8_t>(colour & 15));
  }
  ClippedEllipse(fb, cx, cy, radius, colour, scale, arc);
}

}  // namespace screen::raster
