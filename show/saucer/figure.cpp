// The saucer figure, item by item: later items cover earlier ones, and the fill paints the
// inside of the hull over the lower parts of the spindle.
#include "show/saucer/figure.hpp"

#include <cmath>

#include "screen/services.hpp"

namespace show {

void DrawSaucer(float& x, float& y, float& r) {
  const float spindleY = y - r / 2.0f;
  const float hull = 12.0f * r / 5.0f;
  screen::Ellipse(x, spindleY, 7.0f * r / 5.0f, 15, 3.0f);
  screen::Ellipse(x, spindleY, 5.0f * r / 6.0f, 15, 4.0f);
  screen::Ellipse(x, spindleY, r, 15, 5.0f);
  screen::Ellipse(x, y, hull, 12, 0.3f);
  screen::Fill(x, y, 12, 12);
  screen::Ellipse(x, y, hull, 0, 0.1f);
  screen::Ellipse(x, y, hull, 9, 0.3f);
  // The lights along the middle row: the end is fixed before the row starts.
  const float end = x + hull;
  for (float j = x - hull; j <= end; j += 1.0f) {
    screen::Point(j, y, std::nearbyint(1.0f + 14.0f * screen::Rnd()));
  }
}

}  // namespace show
