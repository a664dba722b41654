// The ground scene: a band of speckled ground blocks across the lower screen (hilly or flat), a
// star field in the sky above it, and a standing place for every villager. Expects a cleared
// screen; ends by restoring the palette, so a scene drawn under a black palette appears at once.
#pragma once

namespace show {

// `hilly` holding exactly 1 gives hilly ground, anything else flat ground; it is only read.
// Writes villagerX and villagerY of the villagers it places and leaves villagerIndex at 21.
void BuildLandscape(float& hilly);
// Gives every villager 1..20 whose villagerY is 0 the height of a random villager 1..15, and
// repeats until a pass finds no zero. Leaves villagerIndex at 21.
void FillVillagerHeights();

}  // namespace show
