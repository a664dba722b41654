// Open polylines through a fixed list of points, each segment drawn from the end of the one
// before, offset by a reference point. Shared by the walker's body and leg drawings.
#pragma once

#include <span>

#include "screen/services.hpp"

namespace show {

struct PixelOffset {
  float dx;
  float dy;
};

// Lines (x0 + dx[i], y0 + dy[i]) - (x0 + dx[i+1], y0 + dy[i+1]) for consecutive points.
inline void DrawPolyline(float x0, float y0, std::span<const PixelOffset> points, float colour) {
  for (std::size_t i = 1; i < points.size(); ++i) {
    screen::Line(x0 + points[i - 1].dx, y0 + points[i - 1].dy, x0 + points[i].dx, y0 + points[i].dy,
                 colour);
  }
}

}  // namespace show
