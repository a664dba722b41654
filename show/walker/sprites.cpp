#include "show/walker/sprites.hpp"

namespace show {

screen::ImageBuffer WalkerStrideA;
screen::ImageBuffer WalkerStrideB;
screen::ImageBuffer WalkerUpright;

void BuildWalkerSprites() {}

void ResetWalkerSprites() { WalkerStrideA = WalkerStrideB = WalkerUpright = {}; }

}  // namespace show
