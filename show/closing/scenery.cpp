// The walker act's scenery: the walking villager (a flight-act villager's head and body with
// walking arms and legs, drawn straight on the screen and erased by drawing it in black) and
// the flower row, redrawn after every move so it stays in front of both figures.
#include "show/closing/scenery.hpp"

#include <cmath>

#include "screen/services.hpp"
#include "show/ground/villagers.hpp"

namespace show {
namespace {

constexpr float kVillagerColour = 2;
constexpr float kFlowerColour = 5;
constexpr float kFootLine = 355;
// Once the villager's x is this far left it is wholly off the screen.
constexpr float kOffScreenX = -9;

}  // namespace

void StepScenery(float& x, float& y, float& previousX, float& previousY, float& stance,
                 float& previousStance, float& step) {
  x = x - step;
  if (x > kOffScreenX) {
    float black = 0;
    float green = kVillagerColour;
    DrawWalkingVillager(previousX, previousY, black, previousStance);
    DrawWalkingVillager(x, y, green, stance);
    previousStance = stance;
    stance = -stance;
    previousX = x;
    previousY = y;
  } else {
    screen::FilledBox(0, y - 10, 1, y + 20, 0);
  }
  DrawFlowerRow();
}

void DrawWalkingVillager(float& x, float& y, float& colour, float& stance) {
  const float k = colour;
  DrawVillagerHeadAndBody(x, y, k);
  if (stance == 1) {
    screen::Line(x, y + 8, x - 11, y + 10, k);
    screen::Line(x, y + 15, x, y + 25, k);
    screen::Line(x, y + 25, x - 2, y + 25, k);
  } else {
    screen::Line(x, y + 8, x - 11, y + 5, k);
    screen::Line(x, y + 8, x - 11, y + 14, k);
    screen::Line(x, y + 15, x - 7, y + 25, k);
    screen::Line(x - 7, y + 25, x - 9, y + 25, k);
    screen::Line(x, y + 15, x + 7, y + 25, k);
    screen::Line(x + 7, y + 25, x + 5, y + 25, k);
  }
}

void DrawFlowerRow() {
  float x = 50;
  float i = 0;
  for (;;) {
    i = i + 1;
    x = x + std::floor(std::fabs(std::cos(i)) * 40.0f);
    for (float a = 1; a <= 6; a = a + 1) {
      screen::Line(x, kFootLine, x + 5.0f * std::cos(a), kFootLine - 5.0f * std::fabs(std::sin(a)),
                   kFlowerColour);
    }
    if (x > 550) break;
  }
}

}  // namespace show
