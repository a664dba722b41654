// The walker act: the walk over a flat landscape, the closing line and the final wait.
#pragma once

#include "screen/types.hpp"

namespace show {

extern screen::ImageBuffer WalkerBackground;

void PlayWalkerAct();
void ResetWalkerAct();

}  // namespace show
