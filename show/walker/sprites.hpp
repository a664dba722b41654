// The walker's three 47x35 pose images, drawn and captured under the black palette.
#pragma once

#include "screen/types.hpp"

namespace show {

extern screen::ImageBuffer WalkerStrideA;
extern screen::ImageBuffer WalkerStrideB;
extern screen::ImageBuffer WalkerUpright;

void BuildWalkerSprites();
void ResetWalkerSprites();

}  // namespace show
