// The corner bust: the outline of head, neck, shoulders and body in colour 7, filled with 8
// from inside the body, then two solid black eyes. The head's arcs leave the neck open so that
// one fill colours head and body together.
#include "show/opening/bust.hpp"

#include <cstddef>
#include <iterator>

#include "screen/services.hpp"

namespace show {
namespace {

constexpr float kOutline = 7;
constexpr float kBody = 8;
constexpr float kEye = 0;

// The body outline from the right shoulder's outer end round to beside the left one's.
constexpr float kBodyOutline[][2] = {{12, 3},  {10, 10}, {8, 10},  {7, 20},   {2, 20}, {2, 22},
                                     {-2, 22}, {-7, 20}, {-8, 10}, {-10, 10}, {-13, 3}};

void DrawEye(float x, float y) {
  screen::Circle(x, y, 1, kEye);
  screen::Fill(x, y, kEye, kEye);
}

}  // namespace

void DrawBust(float x, float y) {
  screen::Arc(x, y, 5, kOutline, 0, 3.84f);
  screen::Arc(x, y, 5, kOutline, 5.58f, 0);
  screen::Line(x - 12, y + 3, x - 5, y + 3, kOutline);
  screen::Line(x + 5, y + 3, x + 12, y + 3, kOutline);
  for (std::size_t i = 1; i < std::size(kBodyOutline); ++i) {
    const auto& from = kBodyOutline[i - 1];
    const auto& to = kBodyOutline[i];
    screen::Line(x + from[0], y + from[1], x + to[0], y + to[1], kOutline);
  }
  screen::Fill(x, y + 15, kBody, kOutline);
  DrawEye(x - 2, y - 2);
  DrawEye(x + 2, y - 2);
}

}  // namespace show
