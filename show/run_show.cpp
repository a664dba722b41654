/*
 * Plays the acts in a fixed order, opening, flight, walker, after one start-up. The reset must
 * come first, because the villagers' poses and the saucer's start values are written into the
 * state it clears. FlyFlight leaves its stopping key in lastKey, which decides whether the credit
 * appears before the walker act.
 */
#include "show/run_show.hpp"

#include <cmath>

#include "screen/services.hpp"
#include "show/blackout.hpp"
#include "show/credit.hpp"
#include "show/ground/landscape.hpp"
#include "show/opening/opening.hpp"
#include "show/saucer/eyes.hpp"
#include "show/saucer/step.hpp"
#include "show/state.hpp"
#include "show/walker/sprites.hpp"
#include "show/walker/walker_act.hpp"

namespace show {
namespace {

const screen::KeyText kRightArrow{'\0', 77};
const screen::KeyText kLeftArrow{'\0', 75};
const screen::KeyText kEsc{"\x1b"};
const screen::KeyText kQuestion{"?"};

// First pose (0..2) and lean of every villager; the lean's sign follows cos(villagerIndex).
void FillVillagerStart() {
  // The shared counter leaves this loop at 21. floor rounds down, so for villager 2, cos(2) of
  // about -0.42 with r = 0.5 gives -0.62 and a lean of -1.
  for (villagerIndex = 1; villagerIndex <= 20; villagerIndex += 1) {
    const int i = VillagerSlot(villagerIndex);
    villagerTable.villagerPose[i] = std::floor(3.0f * screen::Rnd());
    const float r = screen::Rnd();
    villagerTable.villagerLean[i] = std::floor(r * std::cos(villagerIndex) * 3.0f);
  }
}

}  // namespace

void FlyFlight() {
  SaucerState& s = saucerState;
  // From RunShow's values, pathAngle 0 puts x at 550, and the old y of 200 gives cos(11 + 1), so y
  // starts near 209.
  s.saucerX = 250.0f * std::cos(s.pathAngle) + 300.0f;
  s.saucerY = 70.0f * std::cos(s.saucerX / 50.0f + s.saucerY / 200.0f + s.pathPhase) + 150.0f;
  for (;;) {
    StepSaucer(s.saucerX, s.saucerY, s.saucerRadius, s.lastRadius);
    DrawEyes(s.saucerX, s.saucerY);
    s.saucerX = 250.0f * std::cos(s.pathAngle) + 300.0f;
    s.pathAngle = s.pathAngle + 0.01f;
    if (s.pathAngle > 6.28f) s.pathAngle = 0;
    s.pathPhase = s.pathPhase + 0.01f * screen::Rnd();
    if (s.pathPhase > 6.28f) s.pathPhase = 0;
    s.saucerY = 70.0f * std::cos(s.saucerX / 50.0f + s.saucerY / 200.0f + s.pathPhase) + 150.0f;
    // Stays within 1 to 5. With the pulse off the radius keeps matching lastRadius, so StepSaucer
    // reuses its stored picture.
    if (s.pulseOn == 1)
      s.saucerRadius = 2.0f * std::cos(s.saucerX / 20.0f + s.saucerY / 20.0f) + 3.0f;
    lastKey = screen::PollKey();
    if (lastKey == kRightArrow) s.pulseOn = 1;
    if (lastKey == kLeftArrow) s.pulseOn = 0;
    if (lastKey == kQuestion || lastKey == kEsc) break;
  }
}

void RunShow() {
  ResetShowState();
  screen::OpenScreen();
  screen::SeedRandom(screen::ReadClock());
  FillVillagerStart();
  BlackoutPalette();
  // Differs from the reset lastRadius of 0, so the first step draws the figure instead of using a
  // still empty picture.
  saucerState.saucerRadius = 5;
  saucerState.saucerX = 200;
  saucerState.saucerY = 200;
  saucerState.pulseOn = 1;
  screen::ClearScreen();

  screen::MarkAct("opening");
  PlayOpening();
  screen::ClearScreen();

  screen::MarkAct("flight");
  float hilly = 1;
  BuildLandscape(hilly);
  FlyFlight();
  if (lastKey == kQuestion) ShowCreditAndWait();

  screen::MarkAct("walker");
  screen::ClearScreen();
  BuildWalkerSprites();
  PlayWalkerAct();
  // The last picture is shown before the show ends: a key already waiting ends the final wait
  // at its first poll, before any refresh would have shown the closing line.
  screen::Present();
  screen::MarkAct("end");
}

}  // namespace show
