// The ground scene: the landscape of textured blocks under a star field, and villager places.
#pragma once

namespace show {
// `hilly` holding exactly 1 gives hilly ground, anything else flat ground.
void BuildLandscape(float& hilly);
}  // namespace show
