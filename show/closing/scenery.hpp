// The walker act's scenery besides the walker: the walking villager that goes ahead of it and
// the row of flower tufts along the ground (attribute 5, which the act sets to green).
#pragma once

namespace show {

// The walking villager's place and stance, and where and how it was last drawn.
struct WalkingVillagerState {
  float x = 0;
  float y = 0;
  float previousX = 0;
  float previousY = 0;
  float stance = 0;  // 1 legs together, any other value legs apart
  float previousStance = 0;
};

// Moves the villager `step` pixels left and redraws it in its next stance (once it is far off
// the left edge only a two-pixel strip there is cleared), then redraws the flower row. Changes
// the six state values, never `step`.
void StepScenery(float& x, float& y, float& previousX, float& previousY, float& stance,
                 float& previousStance, float& step);

// The figure with its head centre at (x, y): main shapes in `colour`, details in 5 x `colour`;
// colour 0 erases it. Spans x - 11..x + 7, y - 5..y + 25. Changes none of its arguments.
void DrawWalkingVillager(float& x, float& y, float& colour, float& stance);

// The 21 tufts at the foot line y = 355, the same at every call.
void DrawFlowerRow();

}  // namespace show
