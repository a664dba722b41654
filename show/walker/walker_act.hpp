// The walker act: the walk over a flat landscape behind the walking villager, the optional
// credit line, the closing line and the final wait of at most ~3 s.
#pragma once

#include "screen/types.hpp"

namespace show {

// The scenery under the walker's current place (47 x 37 pixels), as it was before the walker
// was put there.
extern screen::ImageBuffer WalkerBackground;

// Expects the three walker pose images to be built. Returns with the last frame of the walk
// and the closing line on the screen.
void PlayWalkerAct();
// Returns at the first clock reading more than 0.04 s after the one at entry (the next clock
// step), also when the wait spans midnight.
void WaitTick();
void ResetWalkerAct();

}  // namespace show
