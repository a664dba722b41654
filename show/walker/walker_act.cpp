// The walker act. The walker is never drawn here: each half-step restores the saved scenery at
// the old place, saves the scenery at the new one and puts a prepared pose image over it, so it
// leaves no trail. The clock alone paces the walk: one clock step per half-step.
#include "show/walker/walker_act.hpp"

#include <string>

#include "screen/services.hpp"
#include "show/blackout.hpp"
#include "show/clock_wait.hpp"
#include "show/closing/scenery.hpp"
#include "show/credit.hpp"
#include "show/ground/landscape.hpp"
#include "show/walker/sprites.hpp"

namespace show {

screen::ImageBuffer WalkerBackground;

namespace {

constexpr float kTickWait = 0.04f;
constexpr float kFinalWait = 3.0f;
constexpr screen::PaletteColor kFlowerGreen = 256 * 20;

// Moves the walker `step` pixels left and shows `pose` there over the scenery: where the pose
// is 0 the scenery shows, elsewhere the pose's attribute OR the scenery's.
void HalfStep(float& x, float& y, float& step, const screen::ImageBuffer& pose) {
  screen::Put(x, y, WalkerBackground, screen::PutMode::Copy);
  x = x - step;
  screen::Capture(x, y, x + 46, y + 36, WalkerBackground);
  screen::Put(x, y, pose, screen::PutMode::Copy);
  screen::Put(x, y, WalkerBackground, screen::PutMode::Or);
}

void ShowClosingLine() {
  screen::SetTextColor(7);
  screen::Locate(28, 23);
  screen::Print(std::string("(1-a dalis is ciklo ") + '"' + "Drelvanomira" + '"' + ")");
}

// Until a key is found or more than 3 s have passed.
void WaitForKeyOrTimeout() {
  const float noted = screen::ReadClock();
  for (;;) {
    if (!screen::PollKey().empty()) return;
    if (ClockElapsed(noted, screen::ReadClock()) > kFinalWait) return;
  }
}

}  // namespace

void WaitTick() {
  const float start = screen::ReadClock();
  while (!(ClockElapsed(start, screen::ReadClock()) > kTickWait)) {
  }
}

void PlayWalkerAct() {
  screen::ClearScreen();
  float x = 590;
  float y = 320;
  BlackoutPalette();
  float hilly = 0;
  BuildLandscape(hilly);
  screen::Capture(x, y, x + 46, y + 36, WalkerBackground);
  float step = 4;
  float toggle = 1;
  WalkingVillagerState villager;
  villager.x = 520;
  villager.y = 328;
  villager.stance = 1;
  screen::SetPalette(5, kFlowerGreen);

  auto stepScenery = [&] {
    StepScenery(villager.x, villager.y, villager.previousX, villager.previousY, villager.stance,
                villager.previousStance, step);
  };
  screen::KeyText key;
  do {
    WaitTick();
    if (toggle != 0) {
      HalfStep(x, y, step, WalkerStrideA);
      toggle = 0;
    } else {
      HalfStep(x, y, step, WalkerStrideB);
      toggle = 1;
    }
    stepScenery();
    WaitTick();
    HalfStep(x, y, step, WalkerUpright);
    stepScenery();
    key = screen::PollKey();
  } while (key.empty() && x >= 10);

  if (key == "?") ShowCreditAndWait();
  screen::MarkAct("closing");
  ShowClosingLine();
  WaitForKeyOrTimeout();
}

void ResetWalkerAct() {
  WalkerBackground = {};
}

}  // namespace show
