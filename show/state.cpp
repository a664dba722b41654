/*
 * Defines the state that start-up, flight and villager animation share; the reset also calls the
 * saucer, eye and walker modules, which keep their own variables.
 */
#include "show/state.hpp"

#include "show/saucer/eyes.hpp"
#include "show/saucer/step.hpp"
#include "show/walker/sprites.hpp"
#include "show/walker/walker_act.hpp"

namespace show {

SaucerState saucerState;
VillagerTable villagerTable;
float villagerIndex = 0;
screen::KeyText lastKey;

void ResetShowState() {
  saucerState = SaucerState{};
  villagerTable = VillagerTable{};
  villagerIndex = 0;
  lastKey.clear();
  ResetSaucerStep();
  ResetEyes();
  ResetWalkerSprites();
  ResetWalkerAct();
}

}  // namespace show
