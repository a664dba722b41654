// The villagers' animation and figure. Erasing draws the old figure again in colour 0, so every
// pixel it had becomes 0, even one a neighbour or the ground shared; the figure is then drawn
// with its new pose and lean. Feet stay where the villager stands while the rest leans.
#include "show/ground/villagers.hpp"

#include <cmath>

#include "screen/services.hpp"
#include "show/state.hpp"

namespace show {
namespace {

constexpr int kVillagersPerStep = 10;
constexpr float kLastVillager = 20;

}  // namespace

void UpdateVillagers() {
  VillagerTable& v = villagerTable;
  for (int n = 0; n < kVillagersPerStep; ++n) {
    villagerIndex = villagerIndex + 1;
    if (villagerIndex > kLastVillager) villagerIndex = 1;
    const int i = VillagerSlot(villagerIndex);
    float x = v.villagerX[i];
    float y = v.villagerY[i];
    float pose = v.villagerPose[i];
    float lean = v.villagerLean[i];
    float colour = 0;
    DrawVillager(x, y, pose, lean, colour);
    v.villagerPose[i] = std::floor(3.5f * screen::Rnd());
    const float r1 = screen::Rnd();
    const float r2 = screen::Rnd();
    v.villagerLean[i] = std::floor(r1 * std::cos(3.0f * r2 + villagerIndex) * 3.0f);
    pose = v.villagerPose[i];
    lean = v.villagerLean[i];
    colour = 2;
    DrawVillager(x, y, pose, lean, colour);
  }
}

void DrawVillagerHeadAndBody(float u, float y, float colour) {
  const float k = colour;
  const float light = 5.0f * colour;
  // Head with eyes and mouth, ears, ear lines.
  screen::Circle(u, y, 5, k);
  screen::Circle(u - 2.0f, y - 1.0f, 1, light);
  screen::Circle(u + 2.0f, y - 1.0f, 1, light);
  screen::Point(u, y + 2.0f, light);
  screen::Ellipse(u - 6.0f, y, 1, k, 1.5f);
  screen::Ellipse(u + 6.0f, y, 1, k, 1.5f);
  screen::Line(u - 7.0f, y - 2.0f, u - 7.0f, y + 2.0f, light);
  screen::Line(u + 7.0f, y - 2.0f, u + 7.0f, y + 2.0f, light);
  // Body.
  screen::FilledBox(u - 1.0f, y + 5.0f, u + 1.0f, y + 15.0f, k);
}

void DrawVillager(float& x, float& y, float& pose, float& lean, float& colour) {
  const float k = colour;
  const float u = x + lean;
  DrawVillagerHeadAndBody(u, y, k);
  // Hips and legs; the legs end at x, not u.
  screen::Line(u - 5.0f, y + 15.0f, u + 5.0f, y + 15.0f, k);
  screen::Line(u - 5.0f, y + 15.0f, x - 10.0f, y + 22.0f, k);
  screen::Line(u + 5.0f, y + 15.0f, x + 10.0f, y + 22.0f, k);
  // Arms.
  if (pose == 3) {
    screen::Line(u - 12.0f, y + 8.0f, u + 12.0f, y + 8.0f, k);
  } else if (pose == 1) {
    screen::Line(u, y + 8.0f, u + 12.0f, y + 3.0f, k);
    screen::Line(u - 12.0f, y + 3.0f, u, y + 8.0f, k);
  } else if (pose == 0) {
    screen::Line(u + 1.0f, y + 8.0f, u + 12.0f, y + 13.0f, k);
    screen::Line(u - 12.0f, y + 13.0f, u + 1.0f, y + 8.0f, k);
  }
}

}  // namespace show
