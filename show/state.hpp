// The show driver's module-wide state: the saucer's flight state, the villager table, the
// shared villager counter and the key polled in the current flight frame.
#pragma once

#include <array>

#include "screen/types.hpp"

namespace show {

struct SaucerState {
  float saucerX = 0;
  float saucerY = 0;
  float saucerRadius = 0;
  float pulseOn = 0;  // 1 while the radius pulses, 0 while frozen; compared with 1 exactly
  float pathAngle = 0;
  float pathPhase = 0;
  float lastRadius = 0;  // radius of the last captured saucer picture
};

// Four parallel tables for villagers 1..20; index 0 exists and is never used.
struct VillagerTable {
  std::array<float, 21> villagerX{};
  std::array<float, 21> villagerY{};
  std::array<float, 21> villagerPose{};
  std::array<float, 21> villagerLean{};
};

extern SaucerState saucerState;
extern VillagerTable villagerTable;
// One counter shared by the start-up fill, the landscape and the villager animation: each
// starts from the value the previous user left.
extern float villagerIndex;
extern screen::KeyText lastKey;

// Index of the villager that a real counter names.
inline int VillagerSlot(float index) {
  return static_cast<int>(index);
}

// Every module-wide variable of the show back to 0 or empty, as at the start of a show.
void ResetShowState();

}  // namespace show
