// The villagers: small figures standing on the landscape that keep changing their arm pose and
// lean. Their places, poses and leans live in the villager table (show/state.hpp).
#pragma once

namespace show {

// Moves the shared villagerIndex over the next ten villagers (wrapping after 20 to 1) and, for
// each, erases the old figure, draws a new pose and lean and draws the figure again.
void UpdateVillagers();
// One figure with its feet centred at x and its head centred at (x + lean, y), the feet 22
// pixels below the head; pose 0 arms down, 1 raised, 3 out to the sides, any other none.
// Drawn in `colour` and five times it (colour 0 erases). The arguments are not changed.
void DrawVillager(float& x, float& y, float& pose, float& lean, float& colour);

// The head (with eyes, mouth, ears and ear lines) centred at (u, y) and the body below it, in
// `colour` and its details in five times `colour`: shared by the flight's villagers and the
// walking villager of the walk.
void DrawVillagerHeadAndBody(float u, float y, float colour);

}  // namespace show
