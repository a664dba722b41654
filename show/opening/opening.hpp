// The opening act: the still picture, the caption and box, the ticker with the flashing
// attribute 15, and the ending the stopping key chooses (siren, credit and wait, or none).
// Expects a clear screen with no text colour set since the screen was opened (foreground 15);
// leaves palette attributes 1..15 black and the picture in screen memory.
#pragma once

namespace show {
void PlayOpening();
}  // namespace show
