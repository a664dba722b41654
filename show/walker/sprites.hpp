// The walker's three 47x35 pose images, drawn and captured under the black palette: two stride
// phases and the upright pose, whose body sits one row higher in its image.
#pragma once

#include "screen/types.hpp"

namespace show {

extern screen::ImageBuffer WalkerStrideA;
extern screen::ImageBuffer WalkerStrideB;
extern screen::ImageBuffer WalkerUpright;

// Expects a clear screen; leaves it clear, with palette attributes 1..15 black.
void BuildWalkerSprites();
void ResetWalkerSprites();

}  // namespace show
