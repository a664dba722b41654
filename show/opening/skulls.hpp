// The opening's skull rows: 14 skulls across the screen at one height, each white or light grey
// at random, with teeth in the flashing colour 15. A skull spans x - 10 .. x + 10, y - 10 .. y
// + 14.
#pragma once

namespace show {

// Skulls centred at x = 50, 90, ..., 570 on height y; two random draws per skull.
void DrawSkullRow(float y);

// One skull with its cranium centred at (x, y). Colours are rounded; -1 is the foreground colour.
// `bone` outlines and fills cranium and jaw, `hollow` draws sockets, nose, lips and the gaps
// between the teeth, `rim` the final outline, `teeth` the teeth.
void DrawSkull(float x, float y, float bone, float hollow, float rim, float teeth);

}  // namespace show
